# Top-level entry points. Every target installs missing Debian packages first.
BUILD    ?= build
JOBS     ?= $(shell nproc)
TYPE     ?= RelWithDebInfo
GAMEARGS ?=

.PHONY: all bootstrap configure build play test bench clean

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

clean:
	rm -rf $(BUILD)
