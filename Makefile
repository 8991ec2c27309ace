# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR ?= build
JOBS ?= $(shell nproc)
# The window walks spend most of their time waiting for the X server and the programs they
# drive, so three times as many tests as processors keep the processors busy.
TEST_JOBS ?= $(shell echo $$(( $$(nproc) * 3 )))

.PHONY: all bootstrap configure build run test test-built bench bench-smoke clean

all: build

bootstrap:
	@scripts/bootstrap

configure: bootstrap
	@if [ ! -f $(BUILD_DIR)/build.ninja ]; then \
	    cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; \
	fi

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@scripts/run-example $(BUILD_DIR)

test: build
	@$(MAKE) --no-print-directory test-built

# The tests of a tree built already, without a build step: CI builds the benchmarks beside them.
test-built:
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(TEST_JOBS)

# Benchmarks are programs, not tests: they print figures and never fail a build.
bench: build
	@cmake --build $(BUILD_DIR) --target bench

# Every benchmark built and run once at its smallest size: fails when one no longer builds or
# ends with a failure (CI runs it).
bench-smoke: build
	@cmake --build $(BUILD_DIR) --target bench_smoke -j $(JOBS)

clean:
	rm -rf $(BUILD_DIR)
