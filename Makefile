# Thin wrapper over CMake so that each job is one command.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DNATALGEN_SANITIZE=ON
endif

# A build tree is usable once CMake has generated its build file; a configure that
# failed generates none, so the next make configures again.
GENERATED = test -f $(BUILD)/Makefile || test -f $(BUILD)/build.ninja
# WERROR=1 makes every compiler warning an error (as .ci/run builds); a tree configured
# the other way is configured again.
ifeq ($(WERROR),1)
WERROR_SETTING := ON
else
WERROR_SETTING := OFF
endif
CMAKE_FLAGS += -DNATALGEN_WERROR=$(WERROR_SETTING)
# $(call SAME_WERROR,TREE): whether the build tree TREE was configured with this setting.
SAME_WERROR = grep -qx 'NATALGEN_WERROR:BOOL=$(WERROR_SETTING)' $(1)/CMakeCache.txt 2>/dev/null

.PHONY: all configure configure-tests test demo install uninstall package clean fuzz bench \
        format-check windows test-windows package-windows bench-windows

# The program and mkuserfile: a C++ compiler, CMake and make are all they need.
all: configure
	cmake --build $(BUILD) -j $(JOBS) --target natalgen mkuserfile

# A new tree is configured without the tests; one that has them keeps them.
configure:
	@$(GENERATED) || cmake -S . -B $(BUILD) -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	@$(call SAME_WERROR,$(BUILD)) || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

# The tests: what they need is installed first (or named, when it cannot be).
configure-tests:
	@tools/setup.sh test
	@(grep -qx 'BUILD_TESTING:BOOL=ON' $(BUILD)/CMakeCache.txt 2>/dev/null && $(GENERATED)) || \
	  cmake -S . -B $(BUILD) -DBUILD_TESTING=ON $(CMAKE_FLAGS) || \
	  { rm -f $(BUILD)/Makefile $(BUILD)/build.ninja; exit 1; }
	@$(call SAME_WERROR,$(BUILD)) || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: configure-tests
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The speed of natalgen on large user files (inputs made once in build/bench-data/); the
# benchmark's programs are built here only.
bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target natalgen mkuserfile bench_floor bench_limit natalgen_bench
	$(BUILD)/bench/natalgen_bench $(BUILD)/natalgen $(BUILD)/mkuserfile $(BUILD)/bench/bench_floor \
	  $(BUILD)/bench/bench_limit $(BUILD)/bench-data

# The fuzz targets, built with clang into build-fuzz/ (run them with fuzz/run.sh).
fuzz:
	@tools/setup.sh ci
	@(test -f build-fuzz/Makefile && $(call SAME_WERROR,build-fuzz)) || \
	  CC=clang CXX=clang++ cmake -S . -B build-fuzz -DNATALGEN_FUZZ=ON -DBUILD_TESTING=OFF \
	  -DNATALGEN_WERROR=$(WERROR_SETTING)
	cmake --build build-fuzz -j $(JOBS) --target fuzz

# Lists the C++ files that clang-format would change, and fails when there is one.
format-check:
	tools/check_format.sh

# DESTDIR, when given, is put in front of PREFIX for staged installs. Only the program is
# built, and it is installed stripped.
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target natalgen
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# Removes what `make install` with the same PREFIX and DESTDIR put in place.
uninstall: configure
	cmake --build $(BUILD) -j $(JOBS) --target natalgen
	DESTDIR="$(DESTDIR)" tools/uninstall.sh $(BUILD) "$(PREFIX)"

package: configure
	cmake --build $(BUILD) -j $(JOBS) --target natalgen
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

# natalgen.exe for Windows, cross-built with MinGW-w64 into build-windows/; its tests run
# under Wine in a prefix of the build's own (build-windows/wineprefix).
WINDOWS_BUILD := build-windows
WINDOWS_GENERATED = test -f $(WINDOWS_BUILD)/Makefile
windows:
	@tools/setup.sh windows
	@$(WINDOWS_GENERATED) || cmake -S . -B $(WINDOWS_BUILD) \
	  -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DBUILD_TESTING=ON $(CMAKE_FLAGS) || \
	  { rm -f $(WINDOWS_BUILD)/Makefile; exit 1; }
	@$(call SAME_WERROR,$(WINDOWS_BUILD)) || \
	  cmake -S . -B $(WINDOWS_BUILD) $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) -j $(JOBS)

test-windows: windows
	WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wineprefix tools/wine-session \
	  sh -c 'cd $(WINDOWS_BUILD) && ctest --output-on-failure -j $(JOBS)'

package-windows: windows
	cmake --build $(WINDOWS_BUILD) --target package_windows

# The speed of natalgen.exe under Wine against the Windows build of the job limit, on the
# user files of `make bench` (made once in build/bench-data/); not part of test-windows.
bench-windows: windows configure
	cmake --build $(WINDOWS_BUILD) -j $(JOBS) --target bench_limit
	cmake --build $(BUILD) -j $(JOBS) --target mkuserfile natalgen_windows_bench
	WINEPREFIX=$(abspath $(WINDOWS_BUILD))/wineprefix tools/wine-session \
	  $(BUILD)/bench/natalgen_windows_bench $$(command -v wine) $(WINDOWS_BUILD)/natalgen.exe \
	  $(WINDOWS_BUILD)/bench/bench_limit.exe $(BUILD)/mkuserfile $(BUILD)/bench-data

clean:
	rm -rf build build-sanitize build-fuzz build-windows
