# Top-level driver: the real build is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
BENCH_ARGS ?=

.PHONY: all configure test demo bench fuzz install clean log-ids

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/Makefile || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: all
	tests/support/ensure-locale.sh
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

demo: all
	tests/support/ensure-locale.sh
	ZR_SYSLOG_LOCALEDIR=$(CURDIR)/$(BUILD)/locale $(BUILD)/examples/zr_demo

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZR_SYSLOG_BUILD_TESTS=OFF -DZR_SYSLOG_BUILD_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	ZR_SYSLOG_LOCALEDIR=$(CURDIR)/$(BUILD)-bench/locale $(BUILD)-bench/bench/zr_bench $(BENCH_ARGS)

fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DZR_SYSLOG_BUILD_TESTS=OFF -DZR_SYSLOG_BUILD_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS)

# docs/log-ids.md anew from the family tables.
log-ids: all
	cmake --build $(BUILD) --target log_ids_doc

install: all
	cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
