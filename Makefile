# Top-level entry points. Every target installs missing Debian packages first.
BUILD    ?= build
JOBS     ?= $(shell nproc)
TYPE     ?= RelWithDebInfo
GAMEARGS ?=

LIBCXX_BUILD ?= build-libcxx

.PHONY: all bootstrap configure build play test soak bench check-libcxx clean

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

clean:
	rm -rf $(BUILD) $(LIBCXX_BUILD)
