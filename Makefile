# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
PREFIX ?= /usr/local
# systemd reads units from here for /usr/local as well as for /usr.
SYSTEMD_UNIT_DIR ?= $(PREFIX)/lib/systemd/system
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all configure build test run install install-files clean deb arm64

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
	$(MAKE) install-files

# What `make install` copies, without building; packaging/build_deb.sh uses it too.
install-files:
	install -D -m 755 $(BUILD)/pakstat $(DESTDIR)$(PREFIX)/bin/pakstat
	if [ -f man/pakstat.1 ]; then \
	  install -D -m 644 man/pakstat.1 $(DESTDIR)$(PREFIX)/share/man/man1/pakstat.1; fi
	install -D -m 644 schema/pakstat-month.schema.json \
	  $(DESTDIR)$(PREFIX)/share/pakstat/pakstat-month.schema.json
	mkdir -p $(DESTDIR)$(SYSTEMD_UNIT_DIR)
	sed 's|@BINDIR@|$(PREFIX)/bin|' systemd/pakstat@.service.in > $(DESTDIR)$(SYSTEMD_UNIT_DIR)/pakstat@.service
	install -m 644 systemd/pakstat@.timer $(DESTDIR)$(SYSTEMD_UNIT_DIR)/pakstat@.timer
	chmod 644 $(DESTDIR)$(SYSTEMD_UNIT_DIR)/pakstat@.service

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

# ---- Packages and other machines ---------------------------------------------
# `make deb` builds the Debian package in out/ and checks it with lintian.
# `make arm64` cross-builds for 64-bit ARM, runs every test under qemu-user and
# compares the runs of both builds byte for byte (.ci/compare_builds.sh); it
# needs g++-aarch64-linux-gnu and qemu-user. GoogleTest is built for arm64
# from the sources libgtest-dev ships, once, in $(ARM64_GTEST).
ARM64_BUILD ?= build-arm64
ARM64_GTEST ?= build-arm64-gtest
ARM64_TOOLCHAIN = $(CURDIR)/cmake/aarch64-linux-gnu.cmake

deb:
	JOBS=$(JOBS) packaging/build_deb.sh $(CURDIR)/build-deb $(CURDIR)/out

arm64: build
	if [ ! -f $(ARM64_GTEST)/install/lib/cmake/GTest/GTestConfig.cmake ]; then \
	  cmake -S /usr/src/googletest -B $(ARM64_GTEST) -DCMAKE_TOOLCHAIN_FILE=$(ARM64_TOOLCHAIN) \
	    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
	    -DCMAKE_INSTALL_PREFIX=$(CURDIR)/$(ARM64_GTEST)/install && \
	  cmake --build $(ARM64_GTEST) -j $(JOBS) && cmake --install $(ARM64_GTEST); fi
	cmake -S . -B $(ARM64_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(ARM64_TOOLCHAIN) \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGTest_DIR=$(CURDIR)/$(ARM64_GTEST)/install/lib/cmake/GTest
	cmake --build $(ARM64_BUILD) -j $(JOBS)
	ctest --test-dir $(ARM64_BUILD) --output-on-failure -j $(JOBS)
	JOBS=$(JOBS) .ci/compare_builds.sh $(BUILD)/pakstat "qemu-aarch64 $(ARM64_BUILD)/pakstat"
