#!/usr/bin/env python3
"""Every determinism check carries the CTest label "determinism" and a time limit, so that
`ctest -L determinism` runs them all and none can hang CI.

usage: determinism-labels-test.py CTEST BUILD-FOLDER

A determinism check is a test whose name has "determinism" as one of its dot-separated parts
(GoogleTest suites named *Determinism* get the suffix ".determinism"; the script checks are named
"<area>.determinism.<check>"). The test counts them in the list of every test and in the list of
`ctest -N -L determinism`, and fails when the counts differ or a check has no time limit.
"""
import json
import subprocess
import sys


def tests(ctest, build, *selection):
    shown = subprocess.run([ctest, "--test-dir", build, "--show-only=json-v1", *selection],
                           check=True, capture_output=True, text=True).stdout
    return json.loads(shown).get("tests", [])


def is_determinism_check(name):
    return "determinism" in name.split(".")


def main():
    ctest, build = sys.argv[1], sys.argv[2]
    named = [t for t in tests(ctest, build) if is_determinism_check(t["name"])]
    labelled = {t["name"] for t in tests(ctest, build, "-L", "^determinism$")}
    failures = []
    for test in named:
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        labels = properties.get("LABELS", [])
        if test["name"] not in labelled or "determinism" not in labels:
            failures.append(f"{test['name']}: labels {labels}, not labelled determinism")
        if float(properties.get("TIMEOUT", 0)) <= 0:
            failures.append(f"{test['name']}: no time limit")
    for failure in failures:
        print(failure)
    print(f"{len(named)} determinism checks, {len(labelled)} labelled determinism")
    # A build restricted to a few areas may hold none; every check found must be labelled.
    return 1 if failures or len(labelled) != len(named) else 0


if __name__ == "__main__":
    sys.exit(main())
