# Thin wrapper over CMake so that each job is one command.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local
ifeq ($(SANITIZE),1)
BUILD := build-sanitize
CMAKE_FLAGS += -DNATALGEN_SANITIZE=ON
endif

.PHONY: all configure test demo install package clean

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/CMakeCache.txt || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: all
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# DESTDIR, when given, is put in front of PREFIX for staged installs.
install: all
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

package: all
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf build build-sanitize
