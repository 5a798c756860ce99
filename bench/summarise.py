#!/usr/bin/env python3
"""Summarises the Google Benchmark JSON files of bench/run: per path our median time, the median
time of its baseline from the same run, their ratio, and for the paths that must not grow with
the data the ratio between the largest and the smallest shop.

A path and its baseline are either two benchmarks, NAME and NAME_baseline (same arguments), or
one benchmark whose counters ours_ms and sql_ms time both in the same iterations.
Files are named <executable>@<factor>.json."""
import argparse
import json
import os
import re
import sys

TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

# Paths that must not grow with the data, when the benchmark does not say so with counter flat=1.
FLAT = re.compile(r"keystroke|barcode|scancode|pageswitch|page_switch|nextdocumentnumber", re.I)

# (pattern over the path name, largest ratio to the baseline, largest growth 1x over 1/10 or None)
GOALS = [
    (re.compile(r"keystroke|barcode|scancode|pageswitch|page_switch", re.I), 3.0, 1.5),
    (re.compile(r"^BM_(Post|Reverse)\b"), 2.0, None),
    (re.compile(r"^BM_Server(Post|Reverse)\b"), 2.0, None),
    (re.compile(r"^BM_Startup\b"), 1.5, None),
]


def split_name(run_name):
    """'BM_Post_baseline/100/real_time' -> ('BM_Post/100', True)."""
    parts = [p for p in run_name.split("/") if p not in ("real_time", "manual_time", "process_time")]
    head = parts[0]
    baseline = False
    for suffix in ("_baseline", "_Baseline", "Baseline"):
        if head.endswith(suffix):
            head, baseline = head[: -len(suffix)], True
            break
    return "/".join([head] + parts[1:]), baseline


def load(folder):
    """{(path, factor): {"ours": ms, "base": ms, "ours_cpu": ms, "base_cpu": ms, "flat": bool}}"""
    rows = {}
    for fn in sorted(os.listdir(folder)):
        m = re.match(r"(.+)@([0-9.]+)\.json$", fn)
        if not m:
            continue
        factor = m.group(2)
        with open(os.path.join(folder, fn), encoding="utf-8") as f:
            text = f.read()
        if not text.strip():
            continue  # the filter left nothing to run in this executable
        try:
            data = json.loads(text)
        except json.JSONDecodeError:
            print(f"{fn}: not a complete result, skipped", file=sys.stderr)
            continue
        for b in data.get("benchmarks", []):
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            if b.get("error_occurred"):
                print(f"{fn}: {b.get('name')}: {b.get('error_message')}", file=sys.stderr)
                continue
            path, baseline = split_name(b.get("run_name", b["name"]))
            unit = TO_MS[b.get("time_unit", "ns")]
            r = rows.setdefault((path, factor), {"flat": False})
            if b.get("flat") or FLAT.search(path):
                r["flat"] = True
            if "ours_ms" in b and "sql_ms" in b:
                r["ours"], r["base"] = b["ours_ms"], b["sql_ms"]
            elif baseline:
                r["base"], r["base_cpu"] = b["real_time"] * unit, b["cpu_time"] * unit
            else:
                r["ours"], r["ours_cpu"] = b["real_time"] * unit, b["cpu_time"] * unit
            r.setdefault("context", data.get("context", {}))
    return rows


def fmt_ms(v):
    if v is None:
        return "-"
    if v >= 100:
        return f"{v:.0f} ms"
    if v >= 1:
        return f"{v:.2f} ms"
    return f"{v * 1000:.1f} us"


def ratio(a, b):
    return a / b if a is not None and b else None


def fmt_ratio(v):
    return "-" if v is None else f"{v:.2f}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--factors", default="0.1 1")
    args = ap.parse_args()
    factors = args.factors.split()
    rows = load(args.folder)
    paths = sorted({p for p, _ in rows}, key=lambda p: (p.split("/")[0], p))
    if not paths:
        print("no results", file=sys.stderr)
        return 1

    ctx = next(iter(rows.values())).get("context", {})
    print(f"{ctx.get('date', '')}  {ctx.get('host_name', '')}  nproc={ctx.get('nproc', ctx.get('num_cpus', '?'))}  "
          f"medians of real time; ratio = ours / baseline; cpu = the same ratio over CPU time; "
          f"growth = ours on the big shop over ours on the small one (the baseline's in brackets)")
    small, big = factors[0], factors[-1]
    head = f"{'path':34}"
    for f in factors:
        head += f" | {'ours @' + f:>10} {'baseline':>10} {'ratio':>6} {'cpu':>5}"
    head += f" | {'growth ' + big + '/' + small:>17} | goal"
    print(head)
    print("-" * len(head))
    misses = []
    for p in paths:
        line = f"{p:34}"
        flat = any(rows.get((p, f), {}).get("flat") for f in factors)
        for f in factors:
            r = rows.get((p, f), {})
            line += (f" | {fmt_ms(r.get('ours')):>10} {fmt_ms(r.get('base')):>10} "
                     f"{fmt_ratio(ratio(r.get('ours'), r.get('base'))):>6} "
                     f"{fmt_ratio(ratio(r.get('ours_cpu'), r.get('base_cpu'))):>5}")
        growth = base_growth = None
        if flat:
            growth = ratio(rows.get((p, big), {}).get("ours"), rows.get((p, small), {}).get("ours"))
            base_growth = ratio(rows.get((p, big), {}).get("base"), rows.get((p, small), {}).get("base"))
        line += f" | {fmt_ratio(growth):>8} {'(' + fmt_ratio(base_growth) + ')':>8} |"
        for pattern, most, grow in GOALS:
            if not pattern.search(p):
                continue
            r = ratio(rows.get((p, big), {}).get("ours"), rows.get((p, big), {}).get("base"))
            ok = r is not None and r <= most and (grow is None or (growth is not None and growth <= grow))
            verdict = "n/a" if r is None else "ok" if ok else "MISSED"
            line += f" {verdict} (<= {most:g}x" + (f", growth <= {grow:g}" if grow else "") + ")"
            if not ok and r is not None and r <= most and base_growth is not None and base_growth > grow:
                line += " ratio ok; the baseline itself grows"
            if verdict == "MISSED":
                misses.append(p)
            break
        print(line)
    if misses:
        print("\nGoals missed on the " + big + " shop: " + ", ".join(misses))
    return 0


if __name__ == "__main__":
    sys.exit(main())
