# The two commands a newcomer needs: `make run` and `make test`.
BUILD_DIR      ?= build
SANITIZE_DIR   ?= build-sanitize
JOBS           ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS    ?=
FUZZ_DIR       ?= build-fuzz
FUZZ_FLAGS     ?= -max_total_time=60
BENCH_DIR      ?= build-bench
FUZZ_TARGETS   ?= line_entry_fuzz line_items_fuzz calendar_program_fuzz
PREFIX         ?= /usr/local
DESTDIR        ?=

# The sub-makes that cmake --build runs print no "Entering directory" lines.
MAKEFLAGS      += --no-print-directory

.PHONY: run test build deps install uninstall package sanitize-test fuzz bench clean

deps:
	@tools/ensure-packages

$(BUILD_DIR)/CMakeCache.txt: | deps
	@cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null

build: deps $(BUILD_DIR)/CMakeCache.txt
	@cmake --build $(BUILD_DIR) -j $(JOBS)

run: build
	@$(BUILD_DIR)/hmerologio

# The same calendar with its texts in Greek script (on a UTF-8 terminal).
.PHONY: run-greek
run-greek: build
	@$(BUILD_DIR)/hmerologio-greek

test: build
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The program, its manual page and its documents under PREFIX (below DESTDIR
# when that is set); `make uninstall` removes what the last install put there.
install: build
	@DESTDIR="$(DESTDIR)" cmake --install $(BUILD_DIR) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" tools/uninstall $(BUILD_DIR)/install_manifest.txt

# The Debian package $(BUILD_DIR)/hmerologio_<version>_<arch>.deb, installing under /usr.
package: build
	@cd $(BUILD_DIR) && cpack -G DEB

sanitize-test: deps
	@cmake -S . -B $(SANITIZE_DIR) -DHMEROLOGIO_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(SANITIZE_DIR) -j $(JOBS)
	@cd $(SANITIZE_DIR) && ctest --output-on-failure -j $(JOBS)

# Fuzzing with libFuzzer (clang): every fuzz target for FUZZ_FLAGS, a minute each by default.
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DHMEROLOGIO_FUZZ=ON -DBUILD_TESTING=OFF $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target $(FUZZ_TARGETS)
	@tests/fuzz/run-fuzzers $(FUZZ_DIR) $(FUZZ_TARGETS) $(FUZZ_FLAGS)

# Benchmarks (not a test): the calendar, the month view, the program on a terminal.
bench: deps
	@cmake -S . -B $(BENCH_DIR) -DCMAKE_BUILD_TYPE=Release -DHMEROLOGIO_BENCH=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BENCH_DIR) -j $(JOBS) --target hmerologio hmerologio_bench
	@$(BENCH_DIR)/tests/bench/hmerologio_bench

clean:
	rm -rf $(BUILD_DIR) $(SANITIZE_DIR) $(FUZZ_DIR) $(BENCH_DIR)
