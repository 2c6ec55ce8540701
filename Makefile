# Top-level entry points. Every target installs missing Debian packages first.
BUILD    ?= build
JOBS     ?= $(shell nproc)
TYPE     ?= RelWithDebInfo
GAMEARGS ?=

.PHONY: all bootstrap configure build play test bench clean test-arm64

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

# Cross-builds for 64-bit ARM with Debian's cross toolchain and runs the
# test suite under qemu-user.
ARM64_BUILD ?= build-arm64
test-arm64: bootstrap
	@scripts/bootstrap-arm64
	@cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=$(TYPE) >/dev/null
	@cmake --build $(ARM64_BUILD) -j$(JOBS)
	@cd $(ARM64_BUILD) && ctest --output-on-failure -j$(JOBS)

clean:
	rm -rf $(BUILD) $(ARM64_BUILD)
