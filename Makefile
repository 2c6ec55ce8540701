# Top-level entry points. Every target installs missing Debian packages first.
BUILD    ?= build
JOBS     ?= $(shell nproc)
TYPE     ?= RelWithDebInfo
GAMEARGS ?=

LIBCXX_BUILD ?= build-libcxx

.PHONY: all bootstrap configure build play test bench check-libcxx clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

play: build
	$(BUILD)/app/wordconnect --assets assets $(GAMEARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

bench: configure
	@cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	@scripts/run-benchmarks $(BUILD)

# The game and its tests built with clang and libc++, then the tests run.
check-libcxx:
	@scripts/bootstrap-libcxx
	@scripts/check-libcxx $(LIBCXX_BUILD) $(JOBS) $(TYPE)

clean:
	rm -rf $(BUILD) $(LIBCXX_BUILD)
