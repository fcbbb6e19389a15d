#!/usr/bin/env python3
"""Figures of a corvex_bench run, from its JSON output (Python standard library only).

    bench/plot.py RESULTS.json [--svg FILE] [--readme FILE]

With repetitions (--benchmark_repetitions) each benchmark's median is taken.
Prints the tables of bench/README.md (bring-up against the floor, single
changes, the peer-group change) in Markdown; --readme puts them into the file
between the lines "<!-- figures:begin -->" and "<!-- figures:end -->" instead.
--svg draws the bring-up time against N, plug-in and floor on log-log axes,
one panel per bring-up, as an SVG file.
"""

import argparse
import json
import math
import re
import sys

UNIT_SECONDS = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}

# Targets: 10x the N in at most 12x the time; plug-in at most 2x the floor;
# plug-in memory per item; a single change flat in N (taken here as at most 2x
# the time at 10x the N).
GROWTH_TARGET = 12.0
FLOOR_TARGET = 2.0
FLAT_TARGET = 2.0
MEMORY_TARGET = {"vrfBringUp": 8192, "neighborBringUp/asLast": 4096, "neighborBringUp/oneByOne": 4096}

BRING_UPS = [
    ("vrfBringUp", "VRFs, each with its own instance"),
    ("neighborBringUp/asLast", "neighbors in 10 peer groups, AS last"),
    ("neighborBringUp/oneByOne", "neighbors in 10 peer groups, one by one"),
]
CHANGES = [
    ("neighborHoldTime", "one neighbor's hold time, N neighbors"),
    ("vrfAdded", "one VRF added, N VRFs"),
]


def load(path):
    """{(family, variant): {n: row}}; variant is 'plugin', 'floor', 'models' or ''."""
    with open(path) as f:
        data = json.load(f)
    rows = {}
    # With repetitions, each benchmark's median stands for it.
    medians = {b["run_name"] for b in data.get("benchmarks", []) if b.get("aggregate_name") == "median"}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        name = b.get("run_name", b["name"])
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") != "median":
                continue
        elif name in medians:
            continue
        parts = [p for p in name.split("/") if p != "manual_time"]
        if len(parts) < 2 or not parts[-1].isdigit():
            continue
        n = int(parts[-1])
        parts = parts[:-1]
        variant = ""
        if parts[-1] in ("plugin", "floor", "models"):
            variant = parts.pop()
        family = "/".join(parts)
        b["seconds"] = b["real_time"] * UNIT_SECONDS[b.get("time_unit", "ns")]
        rows.setdefault((family, variant), {})[n] = b
    return data.get("context", {}), rows


def duration(seconds):
    for unit, scale in (("s", 1.0), ("ms", 1e-3), ("µs", 1e-6), ("ns", 1e-9)):
        if seconds >= scale or unit == "ns":
            value = seconds / scale
            return ("%.3g" % value) + " " + unit
    return "-"


def ratio(value, target):
    """The value, marked when it is above its target."""
    if value is None:
        return "-"
    return "%.2f%s" % (value, "" if value <= target else " (missed)")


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
        "| bring-up | N | plug-in | floor | plug-in/floor | plug-in at N / at N/10 | per item | "
        "memory per item | of which models | models alone | daemon operations |",
        "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|",
    ]
    for family, title in BRING_UPS:
        plugin = rows.get((family, "plugin"), {})
        floor = rows.get((family, "floor"), {})
        # The neighbors' models are the same whichever way they arrive.
        models_of = "neighborBringUp/oneByOne" if family.startswith("neighborBringUp/") else family
        models = rows.get((models_of, "models"), {})
        for n in sorted(set(plugin) | set(floor)):
            p, f, m = plugin.get(n), floor.get(n), models.get(n)
            over = p["seconds"] / f["seconds"] if p and f and f["seconds"] > 0 else None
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
                "| %s | %s | %s | %s | %s | %s | %s | %s | %s | %s | %s |"
                % (
                    title,
                    count(n),
                    duration(p["seconds"]) if p else "-",
                    duration(f["seconds"]) if f else "-",
                    ratio(over, FLOOR_TARGET),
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
                % (title, count(n), duration(b["seconds"]), g_text, count(int(ops)) if ops is not None else "-")
            )
    return out


def tables(context, rows):
    out = []
    when = context.get("date", "")
    host = context.get("host_name", "")
    cpus = context.get("num_cpus", "")
    mhz = context.get("mhz_per_cpu", "")
    load = context.get("load_avg") or []
    line = "Run of %s on %s (%s CPUs at %s MHz" % (when, host, cpus, mhz)
    if load:
        line += "; load average %s at the start" % ", ".join("%.1f" % x for x in load)
    out.append(line + ").")
    out.append("")
    out += bring_up_table(rows)
    out.append("")
    out += change_table(rows)
    return out


def svg(rows, path):
    panels = [(f, t) for f, t in BRING_UPS if rows.get((f, "plugin")) or rows.get((f, "floor"))]
    if not panels:
        raise SystemExit("no bring-up results to plot")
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
        times = [b["seconds"] for s in series.values() for b in s.values() if b["seconds"] > 0]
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
    parser.add_argument("results")
    parser.add_argument("--svg")
    parser.add_argument("--readme")
    args = parser.parse_args()
    context, rows = load(args.results)
    lines = tables(context, rows)
    if args.readme:
        into_readme(args.readme, lines)
    else:
        sys.stdout.write("\n".join(lines) + "\n")
    if args.svg:
        svg(rows, args.svg)


if __name__ == "__main__":
    main()
