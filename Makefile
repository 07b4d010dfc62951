# The two commands a newcomer needs: `make run` and `make test`.
BUILD ?= build
PREFIX ?= /usr/local
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: all build test run install clean

all: build

build:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# Runs on a scratch copy of the sample board, so the sample stays clean.
run: build
	rm -rf $(BUILD)/board
	cp -r demo/board $(BUILD)/board
	cd $(BUILD)/board && ../pakstat

install: build
	install -D -m 755 $(BUILD)/pakstat $(DESTDIR)$(PREFIX)/bin/pakstat
	if [ -f man/pakstat.1 ]; then \
	  install -D -m 644 man/pakstat.1 $(DESTDIR)$(PREFIX)/share/man/man1/pakstat.1; fi

clean:
	rm -rf $(BUILD)
