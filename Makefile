# The two commands of the README:
#   make demo   builds and prepares a demo installation on SQLite in demo/
#   make test   builds and runs the whole suite on SQLite, PostgreSQL and Firebird
BUILD ?= build

.PHONY: demo test deps build clean

deps:
	@bash scripts/install-deps.sh

build: deps
	@cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
	@cmake --build $(BUILD)

demo: build
	@bash scripts/demo.sh $(BUILD)

test: build
	@bash scripts/run-tests.sh $(BUILD)

clean:
	rm -rf $(BUILD) demo
