# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS    ?=
FUZZ_DIR       ?= build-fuzz
FUZZ_FLAGS     ?= -max_total_time=60
BENCH_DIR      ?= build-bench
WEB_DIR        ?= build-web
WEB_CMAKE_FLAGS ?=
WEB_PORT       ?= 8080
FUZZ_TARGETS   ?= line_entry_fuzz line_items_fuzz calendar_program_fuzz
PREFIX         ?= /usr/local
DESTDIR        ?=

# The sub-makes that cmake --build runs print no "Entering directory" lines.
MAKEFLAGS      += --no-print-directory

.PHONY: run test build install uninstall package sanitize-test fuzz bench clean

# $(call build_with,<packages for>,<preset>,<build dir>
#         [,<cmake --build options>[,<cmake options>]]):
# installs the packages that target needs (tools/ensure-packages), configures
# the build dir with that preset of CMakePresets.json and builds it. The
# configuring runs every time, so that settings given in CMAKE_FLAGS take
# effect on any run, not only the first one.
define build_with
	@tools/ensure-packages $(1)
	@cmake --preset $(2) -B $(3) $(CMAKE_FLAGS) $(5) >/dev/null
	@cmake --build $(3) -j $(JOBS) $(4)
endef

# What the test presets of CMakePresets.json set. Not the presets themselves:
# their build folder would win over BUILD_DIR and SANITIZE_DIR.
CTEST_OPTIONS = --output-on-failure --no-tests=error

# emscripten's link step runs node, which must find Debian's acorn module.
WEB_ENV = NODE_PATH=/usr/share/nodejs$${NODE_PATH:+:$$NODE_PATH}

build:
	$(call build_with,install,default,$(BUILD_DIR))

run:
	$(call build_with,run,default,$(BUILD_DIR),--target hmerologio)
	@$(BUILD_DIR)/hmerologio

# The same calendar with its texts in Greek script (on a UTF-8 terminal).
.PHONY: run-greek
run-greek:
	$(call build_with,run,default,$(BUILD_DIR),--target hmerologio-greek)
	@$(BUILD_DIR)/hmerologio-greek

# The tests include the web edition's in headless Chromium, on the site of `make web`.
test: web
	$(call build_with,test,default,$(BUILD_DIR),,-DHMEROLOGIO_WEB_SITE=$(abspath $(WEB_DIR))/site)
	@ctest --test-dir $(BUILD_DIR) $(CTEST_OPTIONS) -j $(JOBS)

# The web edition: a static site in $(WEB_DIR)/site, the same calendar compiled
# to WebAssembly with emscripten; `make run-web` serves it on 127.0.0.1 only.
# emcmake only configures the first time: the cache keeps its toolchain, and
# the later runs configure with plain cmake, quietly, to take WEB_CMAKE_FLAGS.
.PHONY: web run-web
web:
	@tools/ensure-packages web
	@if [ -f $(WEB_DIR)/CMakeCache.txt ]; then \
	  $(WEB_ENV) cmake --preset web -B $(WEB_DIR) $(WEB_CMAKE_FLAGS) >/dev/null; \
	else \
	  $(WEB_ENV) emcmake cmake --preset web -B $(WEB_DIR) $(WEB_CMAKE_FLAGS) >/dev/null; \
	fi
	@$(WEB_ENV) cmake --build $(WEB_DIR) -j $(JOBS)

run-web: web
	@tools/serve-site $(WEB_DIR)/site $(WEB_PORT)

# The web edition's figures (not a test): what a visit transfers, the time to
# the title screen (also on a CPU 4x slower) and from a "+" key to the next
# month view, in headless Chromium, and Lighthouse's scores, whose packages
# have a lock file of their own, so that make test never installs them.
.PHONY: bench-web
bench-web: web
	@tools/ensure-packages test
	@tests/web/install-packages tests/web $(BUILD_DIR)/tests/web
	@tests/web/install-packages tests/web/lighthouse $(BUILD_DIR)/tests/web/lighthouse
	@HMEROLOGIO_SITE=$(WEB_DIR)/site NODE_PATH=$(abspath $(BUILD_DIR))/tests/web/node_modules \
	    HMEROLOGIO_LIGHTHOUSE_MODULES=$(abspath $(BUILD_DIR))/tests/web/lighthouse/node_modules \
	    node tests/web/bench.cjs

# The program, its manual page and its documents under PREFIX (below DESTDIR
# when that is set); `make uninstall` removes what make install put there.
install:
	$(call build_with,install,default,$(BUILD_DIR))
	@DESTDIR="$(DESTDIR)" tools/install $(BUILD_DIR) "$(PREFIX)"

uninstall:
	@tools/uninstall $(BUILD_DIR)

# The Debian package $(BUILD_DIR)/hmerologio_<version>_<arch>.deb, installing under /usr.
package:
	$(call build_with,package,default,$(BUILD_DIR))
	@cd $(BUILD_DIR) && cpack

sanitize-test:
	$(call build_with,sanitize-test,sanitize,$(SANITIZE_DIR))
	@ctest --test-dir $(SANITIZE_DIR) $(CTEST_OPTIONS) -j $(JOBS)

# Fuzzing with libFuzzer (clang): every fuzz target for FUZZ_FLAGS, a minute each by default.
fuzz:
	$(call build_with,fuzz,fuzz,$(FUZZ_DIR),--target $(FUZZ_TARGETS))
	@tests/fuzz/run-fuzzers $(FUZZ_DIR) $(FUZZ_TARGETS) $(FUZZ_FLAGS)

# Benchmarks (not a test): the calendar, the month view, the program on a terminal.
bench:
	$(call build_with,bench,bench,$(BENCH_DIR),--target hmerologio hmerologio_bench)
	@$(BENCH_DIR)/tests/bench/hmerologio_bench

# Also the folders that .ci/run builds in.
clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(BENCH_DIR) $(WEB_DIR) build-ci build-ci-*
