# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure build test run install clean

all: build

configure:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Runs on a scratch copy of the sample board, so the sample stays clean.
# Builds the program only, not the tests.
run: configure
	cmake --build $(BUILD) -j $(JOBS) --target pakstat
	rm -rf $(BUILD)/board
	cp -r demo/board $(BUILD)/board
	cd $(BUILD)/board && ../pakstat

install: configure
	cmake --build $(BUILD) -j $(JOBS) --target pakstat
	install -D -m 755 $(BUILD)/pakstat $(DESTDIR)$(PREFIX)/bin/pakstat
	if [ -f man/pakstat.1 ]; then \
	  install -D -m 644 man/pakstat.1 $(DESTDIR)$(PREFIX)/share/man/man1/pakstat.1; fi
	install -D -m 644 schema/pakstat-month.schema.json \
	  $(DESTDIR)$(PREFIX)/share/pakstat/pakstat-month.schema.json

clean:
	rm -rf $(BUILD)

# ---- Hardening: sanitizers and fuzzing --------------------------------------
# `make sanitize` builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer in $(ASAN_BUILD) and runs every test there.
# `make fuzz` runs the log fuzzer (clang and its libFuzzer runtime) for
# FUZZ_SECONDS; what it learns stays in $(FUZZ_BUILD)/corpus, and a crash is
# saved in $(FUZZ_BUILD)/ and fails the target.
ASAN_BUILD ?= build-asan
SANITIZE_CXX ?= g++
SANITIZE_FLAGS = -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer
FUZZ_BUILD ?= build-fuzz
FUZZ_CXX ?= clang++
FUZZ_SECONDS ?= 300

.PHONY: sanitize fuzz

sanitize:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_CXX_COMPILER=$(SANITIZE_CXX) -DCMAKE_BUILD_TYPE=Debug \
	  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" -DCMAKE_CXX_FLAGS="$(SANITIZE_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE_FLAGS)"
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS)

fuzz:
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=$(FUZZ_CXX)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/log_fuzzer $(FUZZ_BUILD)/corpus fuzz/corpus -dict=fuzz/log.dict \
	  -max_total_time=$(FUZZ_SECONDS) -timeout=10 -artifact_prefix=$(FUZZ_BUILD)/ \
	  -print_final_stats=1
