# Top-level driver: the real build is CMake.
BUILD ?= build
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
BENCH_ARGS ?=
# make install PREFIX=/opt/zr DESTDIR=/tmp/stage: the prefix is compiled in (the catalogue
# directory), so a new one reconfigures and rebuilds before installing.
PREFIX ?= /usr/local
DESTDIR ?=

# Sanitizer builds, each in its own folder; a finding fails the test that made it.
ASAN_ENV = ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1 \
           UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
TSAN_ENV = TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1

.PHONY: all configure test test-asan test-tsan demo bench fuzz fuzz-coverage install clean log-ids

all: configure
	cmake --build $(BUILD) -j $(JOBS)

configure:
	@test -f $(BUILD)/Makefile || cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

test: all
	tests/support/ensure-locale.sh
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer, leaks included.
test-asan:
	@test -f $(BUILD)-asan/Makefile || cmake -S . -B $(BUILD)-asan -DZR_SYSLOG_SANITIZE=address,undefined $(CMAKE_FLAGS)
	cmake --build $(BUILD)-asan -j $(JOBS)
	tests/support/ensure-locale.sh
	$(ASAN_ENV) ctest --test-dir $(BUILD)-asan --output-on-failure -j $(JOBS)

# The suites that run threads, under ThreadSanitizer.
test-tsan:
	@test -f $(BUILD)-tsan/Makefile || cmake -S . -B $(BUILD)-tsan -DZR_SYSLOG_SANITIZE=thread $(CMAKE_FLAGS)
	cmake --build $(BUILD)-tsan -j $(JOBS) --target concurrency_tests
	tests/support/ensure-locale.sh
	$(TSAN_ENV) ctest --test-dir $(BUILD)-tsan --output-on-failure -j $(JOBS) -L concurrency

# Builds only the demo: its driver, logd and the demo daemon (the build output goes to a log,
# shown when the build fails), then runs it.
demo:
	@test -f $(BUILD)/Makefile || cmake -S . -B $(BUILD) $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS) --target zr_demo_run >$(BUILD)/demo-build.log 2>&1 \
	  || { cat $(BUILD)/demo-build.log; exit 1; }
	@tests/support/ensure-locale.sh
	@ZR_SYSLOG_LOCALEDIR=$(CURDIR)/$(BUILD)/locale $(BUILD)/examples/zr_demo_run

bench:
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DZR_SYSLOG_BUILD_TESTS=OFF -DZR_SYSLOG_BUILD_BENCH=ON
	cmake --build $(BUILD)-bench -j $(JOBS)
	ZR_SYSLOG_LOCALEDIR=$(CURDIR)/$(BUILD)-bench/locale $(BUILD)-bench/bench/zr_bench $(BENCH_ARGS)

# The harnesses, and their seed corpora composed by the library ($(BUILD)-fuzz/corpus/<harness>).
fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DZR_SYSLOG_BUILD_TESTS=OFF -DZR_SYSLOG_BUILD_FUZZ=ON
	cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_all
	$(BUILD)-fuzz/fuzz/fuzz_seeds $(BUILD)-fuzz/corpus

# Line coverage each harness reaches over its corpus (make fuzz first; CORPUS=<dir> for another).
CORPUS ?= $(BUILD)-fuzz/corpus
fuzz-coverage:
	CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz-cov -DZR_SYSLOG_BUILD_TESTS=OFF -DZR_SYSLOG_BUILD_FUZZ=ON \
	  -DZR_SYSLOG_FUZZ_COVERAGE=ON
	cmake --build $(BUILD)-fuzz-cov -j $(JOBS) --target fuzz_all
	fuzz/coverage.sh $(BUILD)-fuzz-cov $(CORPUS)

# docs/log-ids.md anew from the family tables.
log-ids: all
	cmake --build $(BUILD) --target log_ids_doc

install:
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(abspath $(PREFIX)) $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	DESTDIR="$(if $(DESTDIR),$(abspath $(DESTDIR)))" cmake --install $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz $(BUILD)-fuzz-cov $(BUILD)-asan $(BUILD)-tsan
