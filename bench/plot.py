#!/usr/bin/env python3
"""Figures of corvex_bench runs, from their JSON output (Python standard library only).

    bench/plot.py RESULTS.json... [--json FILE] [--svg FILE] [--readme FILE]

Each file is a pass (bench/refresh runs every benchmark once per pass, so a
bring-up and its floor are measured next to each other in every pass); a file
with repetitions (--benchmark_repetitions) counts each repetition, and a file
that --json wrote holds its passes. Every figure is the median over the passes
and repetitions, with their minimum and maximum, and a bring-up's spread is
(maximum - minimum) / median, marked above 15 %; the plug-in/floor ratio is
taken within each pass and repetition, then its median and range. Google
Benchmark's own aggregates are used only where a run kept nothing else.
Prints the tables of bench/README.md (bring-up against the floor, single
changes, the peer-group change) in Markdown; --readme puts them into the file
between the lines "<!-- figures:begin -->" and "<!-- figures:end -->" instead.
--json writes the runs of all files as one file, which this script reads back.
--svg draws the bring-up time against N, plug-in and floor on log-log axes,
one panel per bring-up, the range of the runs as a bar, as an SVG file.
"""

import argparse
import json
import math
import re
import statistics
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# Targets: 10x the N in at most 12x the time; plug-in at most 2x the floor,
# the spread of the runs (highest less lowest, over the median) at most 15 %;
# plug-in memory per item; a single change flat in N (taken here as at most 2x
# the time at 10x the N).
GROWTH_TARGET = 12.0
FLOOR_TARGET = 2.0
SPREAD_TARGET = 0.15
FLAT_TARGET = 2.0
MEMORY_TARGET = {"vrfBringUp": 6144, "neighborBringUp/asLast": 3072, "neighborBringUp/oneByOne": 3072}

BRING_UPS = [
    ("vrfBringUp", "VRFs, each with its own instance"),
    ("neighborBringUp/asLast", "neighbors in 10 peer groups, AS last"),
    ("neighborBringUp/oneByOne", "neighbors in 10 peer groups, one by one"),
]
CHANGES = [
    ("neighborHoldTime", "one neighbor's hold time, N neighbors"),
    ("vrfAdded", "one VRF added, N VRFs"),
]


def read(paths):
    """The runs of every file, each marked with its pass, and the passes' contexts."""
    contexts, runs = [], []
    for path in paths:
        with open(path) as f:
            data = json.load(f)
        context = data.get("context", {})
        # A file that --json wrote holds several passes already.
        passes = context.get("passes") or [{"date": context.get("date"), "load_avg": context.get("load_avg")}]
        offset = len(contexts)
        contexts += [dict(context, **p) for p in passes]
        benchmarks = data.get("benchmarks", [])
        kept = {b.get("run_name", b["name"]) for b in benchmarks if b.get("run_type") != "aggregate"}
        for b in benchmarks:
            if b.get("error_occurred"):
                continue
            name = b.get("run_name", b["name"])
            if b.get("run_type") == "aggregate":
                # Only where the run kept its aggregates alone.
                if name in kept or b.get("aggregate_name") != "median":
                    continue
                b = dict(b, run_type="iteration", repetition_index=0)
            runs.append(dict(b, **{"pass": offset + b.get("pass", 0)}))
    return contexts, runs


def merged(contexts, runs):
    """One file of every pass, for --json."""
    context = {k: v for k, v in contexts[0].items() if k not in ("passes",)} if contexts else {}
    context["passes"] = [{"date": c.get("date"), "load_avg": c.get("load_avg")} for c in contexts]
    return {"context": context, "benchmarks": runs}


def load(runs):
    """{(family, variant): {n: row}}; variant is 'plugin', 'floor', 'models' or ''.

    A row is the first run's entry with "seconds" (the median), "lo" and "hi"
    (the range), "runs" ({(pass, repetition): seconds}) and its counters'
    medians."""
    grouped = {}
    for b in runs:
        name = b.get("run_name", b["name"])
        parts = [p for p in name.split("/") if p != "manual_time"]
        if len(parts) < 2 or not parts[-1].isdigit():
            continue
        n = int(parts[-1])
        parts = parts[:-1]
        variant = ""
        if parts[-1] in ("plugin", "floor", "models"):
            variant = parts.pop()
        family = "/".join(parts)
        grouped.setdefault((family, variant), {}).setdefault(n, []).append(b)
    rows = {}
    for key, by_n in grouped.items():
        for n, bs in by_n.items():
            seconds = {
                (b["pass"], b.get("repetition_index", 0)): b["real_time"] * UNIT_SECONDS[b.get("time_unit", "ns")]
                for b in bs
            }
            row = dict(bs[0])
            row["runs"] = seconds
            row["seconds"] = statistics.median(seconds.values())
            row["lo"], row["hi"] = min(seconds.values()), max(seconds.values())
            for counter in ("bytes_per_item", "executions"):
                values = [b[counter] for b in bs if counter in b]
                if values:
                    row[counter] = statistics.median(values)
            rows.setdefault(key, {})[n] = row
    return rows


def paired_ratio(p, f):
    """(median, min, max) of the plug-in over the floor within each pass and
    repetition that ran both; the medians' ratio when none did."""
    common = [k for k in p["runs"] if k in f["runs"] and f["runs"][k] > 0]
    if not common:
        if f["seconds"] <= 0:
            return None
        r = p["seconds"] / f["seconds"]
        return r, r, r
    ratios = [p["runs"][k] / f["runs"][k] for k in common]
    return statistics.median(ratios), min(ratios), max(ratios)


def scaled(seconds):
    """(value, unit) of a duration in the largest unit it reaches once rounded
    to three digits (so that 999.7 µs reads 1 ms, not 1e+03 µs)."""
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if float("%.3g" % seconds) >= scale or unit == "ns":
            return seconds / scale, unit


def duration(seconds):
    value, unit = scaled(seconds)
    return "%.3g %s" % (value, unit)


def duration_range(row):
    """The median and, when there were several runs, their range in brackets
    (in the median's unit when both ends are in it)."""
    text = duration(row["seconds"])
    if len(row["runs"]) < 2:
        return text
    unit = scaled(row["seconds"])[1]
    ends = [scaled(row["lo"]), scaled(row["hi"])]
    if all(u == unit for _, u in ends):
        return "%s [%.3g–%.3g]" % (text, ends[0][0], ends[1][0])
    return "%s [%s–%s]" % (text, duration(row["lo"]), duration(row["hi"]))


def ratio(value, target):
    """The value, marked when it is above its target."""
    if value is None:
        return "-"
    return "%.2f%s" % (value, "" if value <= target else " (missed)")


def ratio_range(spread, target):
    """A ratio's median, its range in brackets, and the mark when the median is above its target."""
    if spread is None:
        return "-"
    median, lo, hi = spread
    text = "%.2f" % median
    if hi > lo:
        text += " [%.2f–%.2f]" % (lo, hi)
    return text + ("" if median <= target else " (missed)")


def spread(row):
    """(highest - lowest) / median of a row's runs; None for a single run."""
    if not row or len(row["runs"]) < 2 or row["seconds"] <= 0:
        return None
    return (row["hi"] - row["lo"]) / row["seconds"]


def spreads(p, f):
    """The plug-in's and the floor's spread, marked when either is above its target."""
    values = [spread(p), spread(f)]
    if all(v is None for v in values):
        return "-"
    text = ", ".join("-" if v is None else "%.0f %%" % (100 * v) for v in values)
    return text + (" (missed)" if any(v is not None and v > SPREAD_TARGET for v in values) else "")


def count(n):
    return "{:,}".format(n)


def growth(series, n):
    """time at N / time at N/10, when both ran."""
    if n % 10 or n // 10 not in series:
        return None
    before = series[n // 10]["seconds"]
    return series[n]["seconds"] / before if before > 0 else None


def bring_up_table(rows):
    out = [
        "| bring-up | N | plug-in | floor | spread (plug-in, floor) | plug-in/floor | plug-in at N / at N/10 | "
        "per item | memory per item | of which models | models alone | daemon operations |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for family, title in BRING_UPS:
        plugin = rows.get((family, "plugin"), {})
        floor = rows.get((family, "floor"), {})
        # The neighbors' models are the same whichever way they arrive.
        models_of = "neighborBringUp/oneByOne" if family.startswith("neighborBringUp/") else family
        models = rows.get((models_of, "models"), {})
        for n in sorted(set(plugin) | set(floor)):
            p, f, m = plugin.get(n), floor.get(n), models.get(n)
            over = paired_ratio(p, f) if p and f else None
            g = growth(plugin, n) if p else None
            memory = p.get("bytes_per_item") if p else None
            mem_text = "-"
            if memory is not None:
                target = MEMORY_TARGET.get(family)
                mem_text = "%.1f KB" % (memory / 1024)
                if target and memory > target:
                    mem_text += " (missed)"
            model_memory = m.get("bytes_per_item") if m else None
            ops = (p or f).get("executions")
            out.append(
                "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |"
                % (
                    title,
                    count(n),
                    duration_range(p) if p else "-",
                    duration_range(f) if f else "-",
                    spreads(p, f),
                    ratio_range(over, FLOOR_TARGET),
                    ratio(g, GROWTH_TARGET),
                    duration(p["seconds"] / n) if p else "-",
                    mem_text,
                    "%.1f KB" % (model_memory / 1024) if model_memory is not None else "-",
                    duration(m["seconds"]) if m else "-",
                    count(int(ops)) if ops is not None else "-",
                )
            )
    return out


def change_table(rows):
    out = [
        "| change | N | time | at N / at N/10 | daemon operations |",
        "|---|---:|---:|---:|---:|",
    ]
    for family, title in CHANGES + [("peerGroupHoldTime", "a peer group's hold time, M members")]:
        series = rows.get((family, ""), {})
        flat = family != "peerGroupHoldTime"
        for n in sorted(series):
            b = series[n]
            g = growth(series, n)
            if flat:
                g_text = ratio(g, FLAT_TARGET)
            else:
                g_text = "-" if g is None else "%.2f" % g
            ops = b.get("executions")
            out.append(
                "| %s | %s | %s | %s | %s |"
                % (title, count(n), duration_range(b), g_text, count(int(ops)) if ops is not None else "-")
            )
    return out


def tables(contexts, rows):
    out = []
    first = contexts[0] if contexts else {}
    when = first.get("date", "")
    host = first.get("host_name", "")
    cpus = first.get("num_cpus", "")
    mhz = first.get("mhz_per_cpu", "")
    executable = first.get("executable", "")
    line = "Run of %s on %s (%s CPUs at %s MHz" % (when, host, cpus, mhz)
    if executable.endswith("/bench/corvex_bench"):
        line += "; the build in %s" % executable[: -len("/bench/corvex_bench")]
    line += ")"
    if len(contexts) > 1:
        line += " in %d passes" % len(contexts)
    loads = [c["load_avg"][0] for c in contexts if c.get("load_avg")]
    if len(loads) > 1 and "%.1f" % min(loads) == "%.1f" % max(loads):
        line += "; load average (one minute) %.1f at the start of every pass" % loads[0]
    elif len(loads) > 1:
        line += "; load average (one minute) %.1f to %.1f at the starts of the passes" % (min(loads), max(loads))
    elif loads:
        line += "; load average %s at the start" % ", ".join("%.1f" % x for x in first["load_avg"])
    out.append(line + ".")
    out.append("")
    out += bring_up_table(rows)
    out.append("")
    out += change_table(rows)
    return out


def svg(rows, path):
    panels = [(f, t) for f, t in BRING_UPS if rows.get((f, "plugin")) or rows.get((f, "floor"))]
    if not panels:
        # A run of single changes alone (a filter, empty sizes) has its tables and no plot.
        print("plot.py: no bring-up ran, so no plot", file=sys.stderr)
        return
    width, height, margin = 360, 300, 60
    total = width * len(panels)
    parts = [
        '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" font-family="sans-serif" font-size="11">'
        % (total, height + 30),
        '<rect width="100%" height="100%" fill="white"/>',
    ]
    colours = {"plugin": "#c0392b", "floor": "#2471a3"}
    for index, (family, title) in enumerate(panels):
        x0 = index * width
        series = {v: rows.get((family, v), {}) for v in ("plugin", "floor")}
        ns = sorted({n for s in series.values() for n in s})
        times = [t for s in series.values() for b in s.values() for t in (b["lo"], b["hi"]) if t > 0]
        lo_n, hi_n = math.log10(min(ns)), math.log10(max(ns))
        lo_t, hi_t = math.floor(math.log10(min(times))), math.ceil(math.log10(max(times)))
        if hi_n == lo_n:
            lo_n, hi_n = lo_n - 0.5, hi_n + 0.5
        if hi_t == lo_t:
            hi_t += 1

        def px(n):
            return x0 + margin + (math.log10(n) - lo_n) / (hi_n - lo_n) * (width - margin - 20)

        def py(t):
            return 20 + (hi_t - math.log10(t)) / (hi_t - lo_t) * (height - margin)

        left, right = x0 + margin, x0 + width - 20
        top, bottom = 20, 20 + height - margin
        parts.append('<text x="%d" y="14" text-anchor="middle" font-weight="bold">%s</text>' % (x0 + width / 2 + 20, title))
        parts.append('<rect x="%d" y="%d" width="%d" height="%d" fill="none" stroke="#888"/>' % (left, top, right - left, bottom - top))
        for e in range(lo_t, hi_t + 1):
            y = py(10 ** e)
            parts.append('<line x1="%d" y1="%.1f" x2="%d" y2="%.1f" stroke="#ddd"/>' % (left, y, right, y))
            parts.append('<text x="%d" y="%.1f" text-anchor="end">%s</text>' % (left - 4, y + 4, duration(10 ** e)))
        for n in ns:
            x = px(n)
            parts.append('<line x1="%.1f" y1="%d" x2="%.1f" y2="%d" stroke="#ddd"/>' % (x, top, x, bottom))
            parts.append('<text x="%.1f" y="%d" text-anchor="middle">%s</text>' % (x, bottom + 14, count(n)))
        parts.append('<text x="%d" y="%d" text-anchor="middle">N</text>' % ((left + right) / 2, bottom + 30))
        # Linear growth from the plug-in's first point, for comparison.
        first = sorted(series["plugin"])
        if len(first) > 1:
            n0, t0 = first[0], series["plugin"][first[0]]["seconds"]
            n1 = ns[-1]
            t1 = t0 * n1 / n0
            if t0 > 0 and t1 <= 10 ** hi_t:
                parts.append(
                    '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#999" stroke-dasharray="4,3"/>'
                    % (px(n0), py(t0), px(n1), py(t1))
                )
        for variant, s in series.items():
            points = [(px(n), py(s[n]["seconds"])) for n in sorted(s) if s[n]["seconds"] > 0]
            if not points:
                continue
            colour = colours[variant]
            parts.append(
                '<polyline fill="none" stroke="%s" stroke-width="2" points="%s"/>'
                % (colour, " ".join("%.1f,%.1f" % p for p in points))
            )
            for x, y in points:
                parts.append('<circle cx="%.1f" cy="%.1f" r="3" fill="%s"/>' % (x, y, colour))
            for n in sorted(s):
                if s[n]["hi"] > s[n]["lo"] > 0:
                    parts.append(
                        '<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" stroke-width="1.5"/>'
                        % (px(n), py(s[n]["lo"]), px(n), py(s[n]["hi"]), colour)
                    )
        legend = [("plug-in", colours["plugin"], ""), ("floor", colours["floor"], ""), ("linear", "#999", "4,3")]
        for i, (name, colour, dash) in enumerate(legend):
            y = top + 14 + i * 14
            parts.append(
                '<line x1="%d" y1="%d" x2="%d" y2="%d" stroke="%s" stroke-width="2" stroke-dasharray="%s"/>'
                % (left + 8, y - 4, left + 20, y - 4, colour, dash or "none")
            )
            parts.append('<text x="%d" y="%d">%s</text>' % (left + 24, y, name))
    parts.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(parts) + "\n")


def into_readme(path, lines):
    with open(path) as f:
        text = f.read()
    pattern = re.compile(r"(<!-- figures:begin -->\n).*?(<!-- figures:end -->)", re.S)
    if not pattern.search(text):
        raise SystemExit("%s has no figures markers" % path)
    text = pattern.sub(lambda m: m.group(1) + "\n".join(lines) + "\n" + m.group(2), text)
    with open(path, "w") as f:
        f.write(text)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("results", nargs="+")
    parser.add_argument("--json")
    parser.add_argument("--svg")
    parser.add_argument("--readme")
    args = parser.parse_args()
    contexts, runs = read(args.results)
    if args.json:
        with open(args.json, "w") as f:
            json.dump(merged(contexts, runs), f, indent=1)
            f.write("\n")
    rows = load(runs)
    lines = tables(contexts, rows)
    if args.readme:
        into_readme(args.readme, lines)
    else:
        sys.stdout.write("\n".join(lines) + "\n")
    if args.svg:
        svg(rows, args.svg)


if __name__ == "__main__":
    main()
