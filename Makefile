# Thin wrapper over CMake so that each job is one command.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DNATALGEN_SANITIZE=ON
endif

.PHONY: all configure test demo install package clean fuzz bench

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The speed of natalgen on large user files (inputs made once in build/bench-data/); the
# benchmark's programs are built here, not by `all`.
bench: all
	cmake --build $(BUILD) -j $(JOBS) --target natalgen_bench bench_floor bench_limit
	$(BUILD)/bench/natalgen_bench $(BUILD)/natalgen $(BUILD)/mkuserfile $(BUILD)/bench/bench_floor \
	  $(BUILD)/bench/bench_limit $(BUILD)/bench-data

# The fuzz targets, built with clang into build-fuzz/ (run them with fuzz/run.sh).
fuzz:
	@test -f build-fuzz/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B build-fuzz -DNATALGEN_FUZZ=ON -DBUILD_TESTING=OFF
	cmake --build build-fuzz -j $(JOBS) --target fuzz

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
