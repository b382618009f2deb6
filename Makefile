# Set-up, build and test entry points. `make play` and `make test` work on a fresh Debian 12.
JOBS ?= $(shell nproc 2>/dev/null || echo 2)

.PHONY: deps configure build play test test-release test-asan bench fuzz format clean

deps:
	@scripts/deps.sh

build: deps
	cmake --preset release >/dev/null
	cmake --build --preset release -j $(JOBS)

play: build
	scripts/play.sh

test: deps test-release test-asan

test-release:
	cmake --preset release
	cmake --build --preset release -j $(JOBS)
	ctest --preset release -j $(JOBS)

test-asan:
	cmake --preset asan
	cmake --build --preset asan -j $(JOBS)
	ctest --preset asan -j $(JOBS)

bench: build
	scripts/bench.sh build/release/bench

# Each target runs FUZZ_SECONDS on its kept corpus; new inputs land in build/fuzz/corpus/<name>/, and
# one worth keeping (a crash once fixed) is copied into fuzz/corpus/<name>/ by hand.
FUZZ_SECONDS ?= 60
fuzz: deps
	cmake --preset fuzz
	cmake --build --preset fuzz -j $(JOBS)
	@for target in build/fuzz/fuzz/fuzz_*; do \
		name=$${target##*/fuzz_}; mkdir -p build/fuzz/corpus/$$name; \
		echo "fuzzing $$name for $(FUZZ_SECONDS) s"; \
		$$target -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 build/fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

format:
	find engine game content host apps tests bench fuzz -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf build
