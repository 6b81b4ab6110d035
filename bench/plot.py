#!/usr/bin/python3
"""Draws the main series of the benchmarks as PNG files in docs/.

Reads the JSON that bench/run has the programs write (build-bench/compare.json
and build-bench/frames.json) and takes the median of each benchmark's runs:
    docs/perf-blend.png           sprite-layer blend, full frames, by frame size
    docs/perf-frames.png          end-to-end whole frames, QOR against a pixman host
    docs/perf-moving-sprites.png  N moving sprites at 1080p
    docs/perf-threads.png         speed-up of a whole 4K and 1080p frame by threads
Usage: bench/plot.py [BUILD_DIR [DOCS_DIR]]
"""
import json
import statistics
import sys
from collections import defaultdict
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402


def runs(path):
    """Benchmark name -> list of (wall ms, counters) of its single runs."""
    out = defaultdict(list)
    if not path.exists():
        return out
    for b in json.loads(path.read_text())["benchmarks"]:
        if b.get("run_type") != "iteration" or b.get("error_occurred"):
            continue
        name = b["run_name"].removesuffix("/real_time")
        scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
        out[name].append((b["real_time"] * scale, b))
    return out


def median_ms(data, name):
    values = [ms for ms, _ in data.get(name, [])]
    return statistics.median(values) if values else None


def median_counter(data, name, counter):
    values = [b[counter] for _, b in data.get(name, []) if counter in b]
    return statistics.median(values) if values else None


def save(fig, path):
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)
    print(f"wrote {path}")


def plot_blend(compare, docs):
    frames = ["1280x720", "1920x1080", "3840x2160"]
    engines = [("qor", "QOR"), ("pixman-over-x888", "pixman over_8888_8888"),
               ("sdl-blend-32", "SDL2 ARGB8888 -> XRGB8888"), ("memcpy", "memcpy reference")]
    fig, ax = plt.subplots(figsize=(8, 4.5))
    width = 0.8 / (len(engines) + 1)
    for k, (engine, label) in enumerate(engines):
        values = [median_counter(compare, f"blend/{f}/full/{engine}", "MP/s") or 0 for f in frames]
        ax.bar([i + k * width for i in range(len(frames))], values, width, label=label)
    one = median_counter(compare, "dram-1", "GB/s")
    if one:
        limit = one * 1e3 / 5.0  # a blend moves 5 bytes per pixel as a copy counts them
        ax.axhline(limit, color="black", linestyle="--", linewidth=1, label="DRAM limit, one thread")
    ax.set_xticks([i + width * (len(engines) - 1) / 2 for i in range(len(frames))], frames)
    ax.set_ylabel("megapixels per second (one thread)")
    ax.set_title("Alpha blend of a sprite layer, whole frame")
    ax.legend(fontsize=8)
    save(fig, docs / "perf-blend.png")


def plot_frames(frames, docs):
    sizes = ["720p", "1080p", "4K"]
    # The engines of the whole frames: QOR by thread count, the pixman host, then QOR's composition
    # without the presentation.
    engines = sorted({n.split("/")[-1] for n in frames if n.startswith("frames/")},
                     key=lambda e: (e.endswith("-compose"), e == "pixman",
                                    int(e.split("-")[1]) if e.startswith("qor-") else 0))
    fig, axes = plt.subplots(1, 2, figsize=(10, 4.2))
    for ax, sprites in zip(axes, [10, 50]):
        width = 0.8 / len(engines)
        for k, engine in enumerate(engines):
            if engine == "pixman":
                label = "pixman host"
            elif engine.endswith("-compose"):
                label = "QOR, composition only (1 thread)"
            else:
                label = f"QOR, {engine.split('-')[1]} thread(s)"
            values = [median_ms(frames, f"frames/{s}/{sprites}/whole/{engine}") or 0 for s in sizes]
            ax.bar([i + k * width for i in range(len(sizes))], values, width, label=label)
        ax.set_xticks([i + width * (len(engines) - 1) / 2 for i in range(len(sizes))], sizes)
        ax.set_yscale("log")
        ax.set_ylabel("ms per frame (wall)")
        ax.set_title(f"Whole frame, {sprites} sprites, end to end and composition alone")
        ax.legend(fontsize=8)
    save(fig, docs / "perf-frames.png")


def plot_moving(frames, docs):
    ns = [10, 100, 1000]
    series = [("all-move", "qor-1", "QOR, changed area (1 thread)"),
              ("whole", "qor-1", "QOR, whole recompose (1 thread)"),
              ("all-move", "qor-1-compose", "QOR, changed area, composition only"),
              ("whole", "qor-1-compose", "QOR, whole recompose, composition only"),
              ("all-move", "pixman", "pixman host, full redraw")]
    fig, ax = plt.subplots(figsize=(7, 4.5))
    for change, engine, label in series:
        points = [(n, median_ms(frames, f"moving/1080p/{n}/{change}/{engine}")) for n in ns]
        points = [(n, v) for n, v in points if v]
        ax.plot([n for n, _ in points], [v for _, v in points], marker="o", label=label)
    ax.axhline(1000 / 60, color="grey", linestyle=":", linewidth=1, label="60 fps budget")
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("sprites of 64x64, all moving")
    ax.set_ylabel("ms per frame (wall)")
    ax.set_title("Many moving sprites, 1920x1080")
    ax.legend(fontsize=8)
    save(fig, docs / "perf-moving-sprites.png")


def plot_threads(frames, docs):
    fig, ax = plt.subplots(figsize=(7, 4.5))
    top = 1
    for size in ["4K", "1080p"]:
        names = [n for n in frames if n.startswith(f"threads/{size}/50/whole/qor-")]
        counts = sorted(int(n.split("-")[-1]) for n in names)
        one = median_ms(frames, f"threads/{size}/50/whole/qor-1")
        if not counts or not one:
            continue
        top = max(top, counts[-1])
        ax.plot(counts, [one / median_ms(frames, f"threads/{size}/50/whole/qor-{t}") for t in counts],
                marker="o", label=f"{size}, 50 sprites")
    ax.plot([1, top], [1, top], color="grey", linestyle=":", linewidth=1, label="ideal")
    ax.set_xlabel("composition threads")
    ax.set_ylabel("speed-up over one thread")
    ax.set_title("Whole frame, compose + present")
    ax.legend(fontsize=8)
    save(fig, docs / "perf-threads.png")


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build-bench")
    docs = Path(sys.argv[2] if len(sys.argv) > 2 else "docs")
    compare, frames = runs(build / "compare.json"), runs(build / "frames.json")
    if compare:
        plot_blend(compare, docs)
    if frames:
        plot_frames(frames, docs)
        plot_moving(frames, docs)
        plot_threads(frames, docs)


if __name__ == "__main__":
    main()
