# Thin wrapper over CMake so that each job is one command.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DNATALGEN_SANITIZE=ON
endif
# WERROR=1 makes every compiler warning an error (as CI builds); a build directory is
# configured again when its setting differs.
ifeq ($(WERROR),1)
WERROR_SETTING := ON
else
WERROR_SETTING := OFF
endif
CMAKE_FLAGS += -DNATALGEN_WERROR=$(WERROR_SETTING)

.PHONY: all configure test demo install package clean fuzz bench format-check

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@grep -qx 'NATALGEN_WERROR:BOOL=$(WERROR_SETTING)' $(BUILD)/CMakeCache.txt 2>/dev/null || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The speed of natalgen on large user files (inputs made once in build/bench/).
bench: all
	cmake --build $(BUILD) -j $(JOBS) --target natalgen_bench_tools
	$(BUILD)/bench/natalgen_bench $(BUILD)/natalgen $(BUILD)/mkuserfile $(BUILD)/bench/bench_floor $(BUILD)/bench-data

# The fuzz targets, built with clang into build-fuzz/ (run them with fuzz/run.sh).
fuzz:
	@grep -qx 'NATALGEN_WERROR:BOOL=$(WERROR_SETTING)' build-fuzz/CMakeCache.txt 2>/dev/null || CC=clang CXX=clang++ cmake -S . -B build-fuzz -DNATALGEN_FUZZ=ON -DBUILD_TESTING=OFF -DNATALGEN_WERROR=$(WERROR_SETTING)
	cmake --build build-fuzz -j $(JOBS) --target fuzz

# Lists the C++ files that clang-format would change, and fails when there is one.
format-check:
	tools/check_format.sh

# DESTDIR, when given, is put in front of PREFIX for staged installs.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: all
	cd $(BUILD) && cpack -G DEB

# The sample board: drive C: is build/demo/, the board and its NATALGEN.CFG are in
# C:\WC30\, and the configuration sends TODAY.BIR to C:\TODAY\.
DEMO := $(BUILD)/demo
demo: all
	rm -rf $(DEMO)
	mkdir -p $(DEMO)/WC30 $(DEMO)/TODAY
	$(BUILD)/mkuserfile demo/ALLUSERS.users $(DEMO)/WC30/ALLUSERS.DAT
	cp demo/NATALGEN.CFG $(DEMO)/WC30/NATALGEN.CFG
	cd $(DEMO)/WC30 && NATALGEN_DRIVES='C=$(abspath $(DEMO))' $(abspath $(BUILD))/natalgen
	@echo
	@echo "$(DEMO)/TODAY/TODAY.BIR:"
	@cat $(DEMO)/TODAY/TODAY.BIR

clean:
	rm -rf build build-sanitize build-fuzz
