#!/usr/bin/env python3
"""Instructions per step of the sample trainer, counted by valgrind's callgrind.

Runs each counted benchmark of flight_step_bench under callgrind, collecting only its out-of-line
measured function, and divides the instructions collected by the steps the benchmark ran.

    python3 bench/instructions_per_step.py [BUILD_DIR]     (default build/release)
"""

import os
import re
import subprocess
import sys
import tempfile

# (what is measured, benchmark, function collected, trainers per step)
COUNTED = [
    ("trainer step, flight model alone", "BM_TrainerStepFlightModelCounted", "measuredFlightModelStep", 1),
    ("trainer step, flight model and physics world", "BM_TrainerStepWithPhysicsCounted", "measuredWorldStep", 1),
    ("100 trainers, one tick", "BM_HundredTrainersTickCounted", "measuredWorldStep", 100),
]


def count(bench, name, function):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "callgrind.out")
        run = subprocess.run(
            ["valgrind", "--tool=callgrind", f"--callgrind-out-file={out}", "--collect-atstart=no",
             f"--toggle-collect=*{function}*", bench, f"--benchmark_filter=^{name}/"],
            capture_output=True, text=True, check=True)
        steps = None
        # "NAME/iterations:N   <time> <unit>   <cpu> <unit>   <iterations>   [counters]"
        row = re.compile(re.escape(name) + r"\S*\s+[\d.]+ \w+\s+[\d.]+ \w+\s+(\d+)")
        for line in run.stdout.splitlines():
            match = row.match(line)
            if match:
                steps = int(match.group(1))
        instructions = None
        with open(out) as f:
            for line in f:
                if line.startswith("summary:") or line.startswith("totals:"):
                    instructions = int(line.split()[1])
        if steps is None or instructions is None:
            sys.exit(f"{name}: no step count or no instruction total in callgrind's output")
        return instructions, steps


def main():
    build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
    bench = os.path.join(build, "bench", "flight_step_bench")
    if not os.path.exists(bench):
        sys.exit(f"{bench}: not built (cmake --build --preset release --target flight_step_bench)")
    for label, name, function, trainers in COUNTED:
        instructions, steps = count(bench, name, function)
        per_step = instructions / steps
        line = f"{label}: {per_step:,.0f} instructions per step ({steps} steps)"
        if trainers > 1:
            line += f", {per_step / trainers:,.0f} per trainer"
        print(line)


if __name__ == "__main__":
    main()
