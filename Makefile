# The two set-up commands: `make run` and `make test`. Everything else is a helper for them.
JOBS ?= $(shell nproc)
CMAKE_COMMON = -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++

.PHONY: help run test bench soak playthrough frame-times deps build-test build-run clean

help:
	@echo 'make run         install what is missing, build build/run and start the game on its shipped data'
	@echo 'make test        install what is missing, build build/test (sanitizers) and build/tsan, run every test'
	@echo 'make deps        install the Debian packages the project needs (tools/install-deps)'
	@echo 'make build-run   build the game into build/run without starting it (binary: build/run/Varnel5)'
	@echo 'make build-test  build the test tree build/test without running it'
	@echo 'make bench       build build/bench (Release) and run the benchmarks'
	@echo 'make soak        build build/test and play the game with random input under the sanitizers'
	@echo '                 (SOAK_SECONDS=1800 by default; SOAK_SEED=N replays the seed a run printed)'
	@echo 'make playthrough build build/test and play the whole game through the real program under Xvfb'
	@echo 'make frame-times build build/frames (Release, no sanitizers), play the whole game and print'
	@echo '                 each scene'"'"'s frame times against the 16 ms budget, loading frames apart'
	@echo '                 (FRAME_CPUS=0,1 plays it on those processors only)'
	@echo 'make clean       remove every build tree (build/)'
	@echo 'JOBS=N           parallel build and test jobs (default: the number of processors)'

deps:
	@tools/install-deps

build-test: deps
	@cmake -S . -B build/test $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Debug -DORV_SANITIZE=ON -DORV_FUZZ=ON >/dev/null
	@cmake --build build/test -j $(JOBS)

test: build-test
	@cd build/test && ctest --output-on-failure -j $(JOBS)
	@cmake -S . -B build/tsan $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TSAN=ON >/dev/null
	@cmake --build build/tsan -j $(JOBS)
	@cd build/tsan && TSAN_OPTIONS=halt_on_error=1 ctest --output-on-failure -j $(JOBS)

build-run: deps
	@cmake -S . -B build/run $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_TESTS=OFF >/dev/null
	@cmake --build build/run -j $(JOBS) --target Varnel5

run: build-run
	@build/run/Varnel5

bench: deps
	@cmake -S . -B build/bench $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DORV_TESTS=OFF -DORV_BENCH=ON >/dev/null
	@cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench/*_bench; do \
		echo "== $$b"; \
		case $$b in *render_bench|*styled_label_bench|*startup_bench|*round_bench|*scrapbook_bench|*attic_bench) tools/with-xvfb $$b ;; *) $$b ;; esac; \
	done

SOAK_SECONDS ?= 1800
SOAK_SEED ?=
soak: build-test
	@SOAK_SECONDS=$(SOAK_SECONDS) SOAK_SEED=$(SOAK_SEED) SDL_AUDIODRIVER=dummy \
		ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		tools/with-xvfb build/test/tests/orv2_display_tests --gtest_filter='SoakDisplay.*'

# The whole game, played as a player would; `make test` plays a shortened form.
playthrough: build-test
	@cd build/test && ORV_PLAYTHROUGH_FULL=1 SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 \
		LSAN_OPTIONS=suppressions=$(CURDIR)/tools/lsan.supp:print_suppressions=0 \
		UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		$(CURDIR)/tools/with-xvfb tests/orv2_display_tests --gtest_filter='PlaythroughEndToEndDisplay.*'

# The playthrough's frame times, from an optimised build without sanitizers.
FRAME_CPUS ?=
frame-times: deps
	@cmake -S . -B build/frames $(CMAKE_COMMON) -DCMAKE_BUILD_TYPE=Release -DORV_SANITIZE=OFF >/dev/null
	@cmake --build build/frames -j $(JOBS) --target orv2_display_tests
	@cd build/frames && ORV_PLAYTHROUGH_FULL=1 SDL_AUDIODRIVER=dummy \
		$(if $(FRAME_CPUS),taskset -c $(FRAME_CPUS)) $(CURDIR)/tools/with-xvfb tests/orv2_display_tests \
		--gtest_filter='PlaythroughEndToEndDisplay.*'

clean:
	rm -rf build
