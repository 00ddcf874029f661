# make test      installs the Debian packages, builds with warnings as errors, runs every test
# make sanitize  the same tests built with AddressSanitizer + UndefinedBehaviorSanitizer
# make tsan      the tests that call on several handles from several threads, with ThreadSanitizer
# make fuzz      every fuzz target for FUZZ_SECONDS on its committed corpus (clang, ASan + UBSan)
# make browser-test  the web console in headless Chromium against korvex3d with a simulated register,
#                and head office's console against nats-server and three shops
# make demo      builds, runs a guided day against the built-in register simulator, then serves
#                the web console of korvex3d with a simulated register
# make python-test  the Python package's tests against the built library and simulator
# make bench     Release build of the benchmarks; runs them and prints one table (JSON in build-bench/bench.json)
# make fleet-console-bench  head office's console in headless Chromium with 10,000 registers (Release build)
# make gateway-test  the korvex3d tests alone (receipts, crash and restart, routes)
# make soak      the fleet's soak at full size: 300 jobs to three shops on a three-node hub through a
#                node crash, a shop's crash and the whole hub away for 20 s (make test runs it small)
# make deb       Debian packages of a release build in build-deb/packages, checked (file lists, lintian)
BUILD ?= build
JOBS ?= 2
FUZZ_SECONDS ?= 20
# Debian's interpreter: the one its python3-pytest and python3-setuptools belong to.
PYTHON ?= /usr/bin/python3
CONFIGURE = cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEX3_WERROR=ON -DKORVEX3_BENCH=OFF

.PHONY: deps build test sanitize tsan fuzz browser-test demo python-test bench fleet-console-bench gateway-test soak deb

deps:
	scripts/install-deps

build: deps
	$(CONFIGURE)
	ninja -C $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

gateway-test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -R '^Gateway'

soak: build
	cd $(BUILD) && KORVEX3_SOAK_JOBS=300 KORVEX3_SOAK_HUB_DOWN_SECONDS=20 ctest --output-on-failure -R '^FleetSoak\.'

sanitize: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEX3_SANITIZE=ON -DKORVEX3_BENCH=OFF
	ninja -C build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
		ctest --output-on-failure -j $(JOBS)

tsan: deps
	cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVEX3_TSAN=ON -DKORVEX3_BENCH=OFF
	ninja -C build-tsan -j $(JOBS) test_threads test_connections test_gateway
	cd build-tsan && TSAN_OPTIONS="suppressions=$(CURDIR)/tests/tsan.supp halt_on_error=1 second_deadlock_stack=1" \
		ctest --output-on-failure -j $(JOBS) \
		-R '^(HostThreads|Threads|Lanes|GatewayTest|GatewayReceipts|GatewayApi|GatewayGuarded|GatewayFront|GatewaySlowClients|ShopJobsTest)\.'

fuzz: deps
	fuzz/run $(FUZZ_SECONDS)

# Screenshots of each step go to $(BUILD)/browser-artifacts/.
browser-test: build
	cd tests/browser && npm ci --no-audit --no-fund
	cd tests/browser && KORVEX3D=$(CURDIR)/$(BUILD)/gateway/korvex3d KORVEX3_FLEET=$(CURDIR)/$(BUILD)/fleet/korvex3-fleet \
	    KORVEX3_SIM=$(CURDIR)/$(BUILD)/sim/korvex3-sim ARTIFACTS=$(CURDIR)/$(BUILD)/browser-artifacts npm test

# The guided day, then korvex3d with a simulated register for the web console (Ctrl-C ends it).
# Builds only what it runs (the tool, the simulator, korvex3d with its console), not the tests.
DEMO_TARGETS = korvex3_tool korvex3-sim korvex3d
demo: deps
	$(CONFIGURE)
	ninja -C $(BUILD) -j $(JOBS) $(DEMO_TARGETS)
	$(BUILD)/cli/korvex3 demo
	@echo
	@echo "korvex3d with a simulated register; open its web console at http://127.0.0.1:8480/ (Ctrl-C ends it)"
	$(BUILD)/gateway/korvex3d --sim 1 --data $(BUILD)/demo-data

# pytest's status 5 means it collected no tests: a broken suite, not a pass.
python-test: deps
	$(CONFIGURE)
	ninja -C $(BUILD) -j $(JOBS) korvex3 korvex3-sim
	KORVEX3_LIBRARY=$(CURDIR)/$(BUILD)/libkorvex3.so.3 KORVEX3_SIM=$(CURDIR)/$(BUILD)/sim/korvex3-sim \
		$(PYTHON) -m pytest -p no:cacheprovider python/tests; status=$$?; \
		if [ $$status -eq 5 ]; then echo "python-test: pytest collected no tests" >&2; fi; exit $$status
bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX3_BENCH=ON -DBUILD_TESTING=OFF
	ninja -C build-bench -j $(JOBS) korvex3-bench
	build-bench/bench/korvex3-bench --benchmark_out=build-bench/bench.json --benchmark_out_format=json
fleet-console-bench: deps
	cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DKORVEX3_BENCH=ON -DBUILD_TESTING=OFF
	ninja -C build-bench -j $(JOBS) korvex3-fleet bench_fleet_fill
	cd tests/browser && npm ci --no-audit --no-fund
	BUILD=$(CURDIR)/build-bench node bench/fleet_console.mjs

# Debian's hardening flags (fortify, stack protector, relro, now), as a package build would use.
deb: deps
	cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
		-DKORVEX3_SYSTEMD_UNIT_DIR=/lib/systemd/system \
		-DKORVEX3_BENCH=OFF -DBUILD_TESTING=OFF \
		-DCMAKE_CXX_FLAGS="$$(dpkg-buildflags --get CPPFLAGS) $$(dpkg-buildflags --get CXXFLAGS)" \
		-DCMAKE_EXE_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)" \
		-DCMAKE_SHARED_LINKER_FLAGS="$$(dpkg-buildflags --get LDFLAGS)"
	ninja -C build-deb -j $(JOBS)
	rm -rf build-deb/packages
	cd build-deb && cpack -G DEB
	tests/install/check-packages build-deb/packages
