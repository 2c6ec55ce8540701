# Top-level entry points. Every target installs missing Debian packages first.
BUILD    ?= build
JOBS     ?= $(shell nproc)
TYPE     ?= RelWithDebInfo
GAMEARGS ?=

LIBCXX_BUILD ?= build-libcxx
ARM64_BUILD  ?= build-arm64
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 20

.PHONY: all bootstrap configure build play test soak bench check-libcxx test-arm64 format check-format fuzz clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(TYPE) -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null

build: configure
	@cmake --build $(BUILD) -j$(JOBS)

play: build
	$(BUILD)/app/wordconnect --assets $(BUILD)/game.zip $(GAMEARGS)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j$(JOBS)

# The settings store's crash test at full length: 1,000 SIGKILLs of a writer
# at random moments (WC_STORE_CRASH_SEED=N repeats a run).
soak: build
	@WC_STORE_CRASH_ROUNDS=1000 $(BUILD)/tests/store/test_store --gtest_filter='StoreCrash.*'

bench: configure
	@cmake --build $(BUILD) -j$(JOBS) --target benchmarks
	@scripts/run-benchmarks $(BUILD)

# The game and its tests built with clang and libc++, then the tests run.
check-libcxx:
	@scripts/bootstrap-libcxx
	@scripts/check-libcxx $(LIBCXX_BUILD) $(JOBS) $(TYPE)

# Cross-builds for 64-bit ARM with Debian's cross toolchain and runs the
# test suite under qemu-user.
test-arm64: bootstrap
	@scripts/bootstrap-arm64
	@cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
	  -DCMAKE_BUILD_TYPE=$(TYPE) >/dev/null
	@cmake --build $(ARM64_BUILD) -j$(JOBS)
	@cd $(ARM64_BUILD) && ctest --output-on-failure -j$(JOBS)

# Every libFuzzer executable built with clang in $(FUZZ_BUILD) and run for
# $(FUZZ_SECONDS) seconds from its corpus; fails on any crash, leak or
# undefined behaviour.
fuzz:
	@scripts/bootstrap-fuzz
	@scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(JOBS) $(TYPE)

# Lays out every C++ file as .clang-format says (clang-format 14), in
# place; check-format only lists the files that differ.
format: bootstrap
	@scripts/check-format --fix

check-format: bootstrap
	@scripts/check-format

clean:
	rm -rf $(BUILD) $(LIBCXX_BUILD) $(ARM64_BUILD) $(FUZZ_BUILD)
