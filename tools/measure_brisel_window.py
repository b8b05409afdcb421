#!/usr/bin/env python3
"""Measures Brisel's window on a virtual X server of its own (Xvfb).

All over the chart screen in its container, as the run command shows it
(toolbar and map buttons over the demo chart at the Golden Gate).

- Start-up: from process start to the first complete chart frame on screen
  (Brisel's "first complete frame" line), warm (the tile cache filled by an
  untimed first run), over RUNS runs, against the time an empty SDL2 window
  takes to show its first frame (tools/empty_sdl_window), the floor; the
  ratio of the medians.
- A scripted drag of 5 s at 1920 x 1080 points, one pixel a point, on the
  chart below the cross-hair: the frames presented while the finger moves,
  their intervals and how many miss 16.7 ms, and the time each took to
  compose and present.
- Resident memory with the chart shown at the default 390 x 844 points and
  at 1920 x 1080, and the peak after the drag.
- A steady drag held down, at 1920 x 1080 and at the phone's 390 x 844
  points: the finger goes back and forth at 1,000 points a second for
  2 s and then stays down; the window is read back (xwd) over and over
  meanwhile, and the longest stretch of consecutive reads that show the
  grey of uncovered map (beyond what the settled window shows) is the
  longest an uncovered area stayed grey, to within one read; the frames
  presented while the finger moves as above.
- Zoom at the phone's 390 x 844 points: single wheel notches (in, then
  out) and taps of the - button, each on a settled map; the window is
  read back over and over until the step has settled, and each read is
  checked for the grey of uncovered map and for seams (a row or column of
  the window that is mostly that grey). A step has settled when the
  window is at rest again (Brisel's rest line) with the new zoom drawn;
  the time is from the wheel's notch or the button's release to the
  frame of that rest.

Run from the repository after building Brisel, demo_charts and
empty_sdl_window in build/release:

    tools/measure_brisel_window.py [--build build/release] [--runs 10]

Needs xvfb and xdotool (scripts/deps). Not a test: it prints figures.
"""

import argparse
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time

CHART = ["--screen", "ChartMainContainer/mainContainer", "--center", "37.81,-122.48", "--zoom", "8"]
# The drag's row: on the chart between the cross-hair (200 points square at
# the centre, shown by a touch) and the buttons and toolbar at the bottom.
DRAG_Y = 800


def start_xvfb(size):
    read_fd, write_fd = os.pipe()
    xvfb = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", size + "x24", "-nolisten", "tcp"],
        pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            raise SystemExit("Xvfb named no display")
        number += chunk
    os.close(read_fd)
    return xvfb, ":" + number.decode().strip()


class Lines:
    """A child's output lines with the monotonic time each arrived."""

    def __init__(self, proc):
        self.lines = []
        self.cv = threading.Condition()
        self.thread = threading.Thread(target=self._read, args=(proc,), daemon=True)
        self.thread.start()

    def _read(self, proc):
        for raw in proc.stdout:
            with self.cv:
                self.lines.append((time.monotonic(), raw.decode(errors="replace").rstrip("\n")))
                self.cv.notify_all()
        with self.cv:
            self.lines.append((time.monotonic(), None))
            self.cv.notify_all()

    def wait_for(self, prefix, start=0, timeout=60):
        end = time.monotonic() + timeout
        with self.cv:
            while True:
                for i in range(start, len(self.lines)):
                    at, line = self.lines[i]
                    if line is None:
                        raise SystemExit("the program ended before: " + prefix)
                    if line.startswith(prefix):
                        return i, at, line
                left = end - time.monotonic()
                if left <= 0:
                    raise SystemExit("no line: " + prefix)
                self.cv.wait(left)


def rss_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def spawn(argv, env):
    t0 = time.monotonic()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return t0, proc, Lines(proc)


def stop(proc):
    proc.send_signal(signal.SIGTERM)
    proc.wait(timeout=60)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/release")
    parser.add_argument("--runs", type=int, default=10)
    parser.add_argument("--drag-only", action="store_true",
                        help="measure the drag and its memory only (no start-up runs)")
    parser.add_argument("--steady-only", action="store_true",
                        help="measure the steady held drags only")
    parser.add_argument("--zoom-only", action="store_true",
                        help="measure the wheel's and the - button's zoom steps only")
    parser.add_argument("--frames", metavar="DIR",
                        help="with the zoom steps, write every read of the window there as a PNG")
    parser.add_argument("--perf", metavar="FILE",
                        help="record a call-graph profile of Brisel during the drag into FILE "
                             "(perf record, unwound from the stack: the release build keeps no frame pointers)")
    args = parser.parse_args()
    brisel = os.path.join(args.build, "app", "Brisel")
    empty = os.path.join(args.build, "tools", "empty_sdl_window")
    xvfb, display = start_xvfb("1920x1080")
    home = tempfile.mkdtemp(prefix="brisel-measure-")
    try:
        os.makedirs(os.path.join(home, "Library"))
        shutil.copytree(os.path.join(args.build, "demo-charts"),
                        os.path.join(home, "Library", "Charts"))
        env = dict(os.environ, DISPLAY=display, QUENMAR_HOME=home)
        env.pop("WAYLAND_DISPLAY", None)

        def brisel_start(extra=(), report=False, display=None):
            e = dict(env, BRISEL_FRAME_REPORT="1") if report else env
            if display:
                e = dict(e, DISPLAY=display)
            return spawn([brisel] + CHART + list(extra), e)

        # Warm: the first run fills the tile cache and the page cache.
        t0, proc, lines = brisel_start()
        lines.wait_for("Brisel: window shown")
        stop(proc)

        starts, floors, rss = [], [], []
        if args.zoom_only:
            zoom_steps(brisel_start, env, args.frames)
            return
        for _ in range(0 if args.drag_only or args.steady_only else args.runs):
            t0, proc, lines = brisel_start()
            _, at, _ = lines.wait_for("Brisel: window shown")
            starts.append((at - t0) * 1000)
            rss.append(rss_kib(proc.pid, "VmRSS") / 1024)
            stop(proc)
            t0, proc, lines = spawn([empty], env)
            _, at, _ = lines.wait_for("shown")
            floors.append((at - t0) * 1000)
            proc.wait(timeout=60)
        if starts:
            report_start(starts, floors, rss, args.runs)
        if not args.steady_only:
            drag(brisel_start, env, args.perf)
        for size in ("1920x1080", "390x844"):
            steady_drag(brisel_start, env, size, read_back=True)
            steady_drag(brisel_start, env, size, read_back=False)
        if not args.drag_only and not args.steady_only:
            zoom_steps(brisel_start, env, args.frames)
    finally:
        shutil.rmtree(home, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()


def report_start(starts, floors, rss, runs):
    start_ms = statistics.median(starts)
    floor_ms = statistics.median(floors)
    print(f"start-up to the first complete chart frame, {runs} warm runs: "
          f"median {start_ms:.1f} ms (min {min(starts):.1f}, max {max(starts):.1f})")
    print(f"empty SDL2 window to its first frame: median {floor_ms:.1f} ms "
          f"(min {min(floors):.1f}, max {max(floors):.1f})")
    print(f"ratio {start_ms / floor_ms:.2f}; resident memory with the chart shown "
          f"(390 x 844 pt): median {statistics.median(rss):.1f} MB")


def drag(brisel_start, env, perf_out):
    # The drag at 1920 x 1080: 600 moves over 5 s, back and forth; the
    # mouse moves twice as often as a 60 Hz display refreshes, so the
    # frames come as fast as Brisel draws them. A key press ends it: the
    # rest that counts it comes after the drag has been drawn.
    t0, proc, lines = brisel_start(["--size", "1920x1080", "--scale", "1"], report=True)
    index, _, _ = lines.wait_for("Brisel: rest at frame")
    shown_rss = rss_kib(proc.pid, "VmRSS") / 1024
    subprocess.run(["xdotool", "search", "--sync", "--name", "Brisel", "windowmove", "%1",
                    "0", "0"], env=env, check=True)
    moves = ["mousemove", "960", str(DRAG_Y), "mousedown", "1"]
    x = 960
    for i in range(600):
        x += 2 if (i // 100) % 2 == 0 else -2
        moves += ["sleep", "0.0083", "mousemove", str(x), str(DRAG_Y + (i % 7) - 3)]
    moves += ["mouseup", "1", "key", "F12"]
    recorder = None
    if perf_out:
        recorder = subprocess.Popen(["perf", "record", "--call-graph", "dwarf,16384", "-o", perf_out, "-p",
                                     str(proc.pid)], stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
        time.sleep(0.5)  # perf attaches before the drag begins
    first = len(lines.lines)
    drag_t0 = time.monotonic()
    subprocess.run(["xdotool"] + moves, env=env, check=True)
    drag_t1 = time.monotonic()
    if recorder:
        recorder.send_signal(signal.SIGINT)
        recorder.wait(timeout=60)
    after = first
    while True:
        rest, _, line = lines.wait_for("Brisel: rest at frame", after)
        if int(line.split()[6]) >= 1:
            break
        after = rest + 1
    peak_rss = rss_kib(proc.pid, "VmHWM") / 1024
    stop(proc)
    frames = []
    for at, line in lines.lines[first:]:
        if line and line.startswith("Brisel: frame ") and drag_t0 <= at <= drag_t1:
            parts = line.split()
            frames.append((int(parts[4]) / 1000.0, int(parts[8]) / 1000.0,
                           int(parts[12]) / 1000.0))
    intervals = [b[0] - a[0] for a, b in zip(frames, frames[1:])]
    draws = sorted(f[1] for f in frames)
    composes = sorted(f[2] for f in frames)
    missed = sum(1 for i in intervals if i > 16.7)
    slow = sum(1 for d in draws if d > 16.7)
    drag_s = drag_t1 - drag_t0
    print(f"drag at 1920 x 1080 for {drag_s:.1f} s: {len(frames)} frames "
          f"({len(frames) / drag_s:.1f} a second); frames drawn in more than 16.7 ms: {slow}; "
          f"intervals between frames over 16.7 ms: {missed} of {len(intervals)} (median "
          f"{statistics.median(intervals):.1f} ms, 95th percentile "
          f"{sorted(intervals)[int(len(intervals) * 0.95)]:.1f} ms); compose and present: median "
          f"{statistics.median(draws):.1f} ms, 95th percentile "
          f"{draws[int(len(draws) * 0.95)]:.1f} ms, max {draws[-1]:.1f} ms; compose alone: "
          f"median {statistics.median(composes):.1f} ms, 95th percentile "
          f"{composes[int(len(composes) * 0.95)]:.1f} ms")
    print(f"resident memory at 1920 x 1080: {shown_rss:.1f} MB with the chart shown, "
          f"peak {peak_rss:.1f} MB after the drag")


# The light grey the map shows where no tile is drawn yet (the background
# grid without artwork), as xwd gives a pixel: blue, green, red, pad.
UNCOVERED = (b"\xaa\xaa\xaa\x00", b"\xaa\xaa\xaa\xff")
# Grey pixels beyond the settled window's that make a read count as showing
# uncovered map (a few label halos or anti-aliased edges can match).
UNCOVERED_MIN = 400


def read_window(env, size):
    """The window's rows of pixels and the bytes a pixel takes in them (blue,
    green, red and, with 4, a pad byte), None when xwd failed.

    Some servers' xwd writes 3 bytes a pixel though its header says 32 bits:
    the pad bytes of a 4-byte row are all alike, a packed row's are not.
    """
    width, height = (int(v) for v in size.split("x"))
    out = subprocess.run(["xwd", "-root", "-silent"], env=env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout
    if len(out) < 100:
        return None
    header = int.from_bytes(out[0:4], "big")
    colours = int.from_bytes(out[76:80], "big")
    line = int.from_bytes(out[48:52], "big")
    start = header + colours * 12
    first = out[start:start + width * 4]
    size = 4 if len(set(first[3::4])) == 1 else 3
    rows = [out[start + y * line:start + y * line + width * size] for y in range(height)]
    return rows, size


def grey_in_row(row, size):
    if size == 4:
        return sum(row.count(p) for p in UNCOVERED)
    return row.count(UNCOVERED[0][:3])


def grey_pixels(env, size):
    """Pixels of the uncovered map's grey in a read of the screen (None when xwd failed)."""
    read = read_window(env, size)
    if read is None:
        return None
    rows, bytes_a_pixel = read
    return sum(grey_in_row(row, bytes_a_pixel) for row in rows)


def steady_drag(brisel_start, env, size, read_back):
    """A drag back and forth at 1,000 points a second, held down after it.

    Reading the window back loads the X server and the machine: the frame
    figures come from a run without it.
    """
    width, height = (int(v) for v in size.split("x"))
    _, proc, lines = brisel_start(["--size", size, "--scale", "1"], report=True)
    lines.wait_for("Brisel: rest at frame")
    subprocess.run(["xdotool", "search", "--sync", "--name", "Brisel", "windowmove", "%1",
                    "0", "0"], env=env, check=True)
    time.sleep(1)
    settled = grey_pixels(env, size) or 0
    # Along the longer side, clear of the buttons at the edges and of the
    # cross-hair at the centre: legs of 600 points at 1,000 points a second
    # (120 moves a second of 8.33 points).
    vertical = height > width
    span = 600
    centre = (int(width * 0.82), height // 2) if vertical else (width // 2, DRAG_Y)
    start = (centre[0], centre[1] + span // 2) if vertical else (centre[0] + span // 2, centre[1])
    moves = ["mousemove", str(start[0]), str(start[1]), "mousedown", "1"]
    position = -span / 2
    step = 1000 / 120
    for i in range(240):
        leg = (i // 72) % 2  # 72 moves: 600 points
        position += step if leg == 0 else -step
        offset = int(round(position))
        if vertical:
            moves += ["sleep", "0.0083", "mousemove", str(centre[0]), str(centre[1] - offset)]
        else:
            moves += ["sleep", "0.0083", "mousemove", str(centre[0] - offset), str(centre[1])]
    moves += ["sleep", "1"]
    reads = []
    done = threading.Event()

    def sample():
        while not done.is_set():
            t0 = time.monotonic()
            count = grey_pixels(env, size)
            t1 = time.monotonic()
            if count is not None:
                reads.append(((t0 + t1) / 2, count - settled))

    sampler = threading.Thread(target=sample, daemon=True)
    first = len(lines.lines)
    if read_back:
        sampler.start()
    drag_t0 = time.monotonic()
    subprocess.run(["xdotool"] + moves, env=env, check=True)
    drag_t1 = time.monotonic()
    done.set()
    if read_back:
        sampler.join()
    subprocess.run(["xdotool", "mouseup", "1", "key", "F12"], env=env, check=True)
    after = first
    while True:
        rest, _, line = lines.wait_for("Brisel: rest at frame", after)
        if int(line.split()[6]) >= 1:
            break
        after = rest + 1
    stop(proc)
    longest = 0.0
    run_start = None
    previous = None
    for at, count in reads:
        if count > UNCOVERED_MIN:
            if run_start is None:
                run_start = previous if previous is not None else at
            longest = max(longest, at - run_start)
        else:
            run_start = None
        previous = at
    gaps = [b[0] - a[0] for a, b in zip(reads, reads[1:])]
    grey_reads = sum(1 for _, c in reads if c > UNCOVERED_MIN)
    moving_end = drag_t1 - 1
    reported = [line.split() for at, line in lines.lines[first:]
                if line and line.startswith("Brisel: frame ") and drag_t0 <= at <= moving_end]
    frames = [int(parts[4]) / 1000.0 for parts in reported]
    draws = sorted(int(parts[8]) / 1000.0 for parts in reported)
    intervals = [b - a for a, b in zip(frames, frames[1:])]
    missed = sum(1 for i in intervals if i > 16.7)
    what = f"steady drag at {size} (1,000 points a second, {drag_t1 - drag_t0 - 1:.1f} s, then held 1 s)"
    if read_back:
        print(f"{what}: {len(reads)} reads of the window (median "
              f"{statistics.median(gaps) * 1000 if gaps else 0:.0f} ms apart), {grey_reads} "
              f"showing uncovered grey; longest grey stretch {longest * 1000:.0f} ms; grey "
              f"pixels at the end, the finger still down: {reads[-1][1] if reads else 0}")
    else:
        print(f"{what}: {len(frames)} frames while moving ({len(frames) / (moving_end - drag_t0):.1f} "
              f"a second), intervals over 16.7 ms: {missed} of {len(intervals)} (median "
              f"{statistics.median(intervals) if intervals else 0:.1f} ms); compose and present: "
              f"median {statistics.median(draws) if draws else 0:.1f} ms, 95th percentile "
              f"{draws[int(len(draws) * 0.95)] if draws else 0:.1f} ms")


# A row or column of the map that is grey over this share of its length is
# a seam (or the edge of a band).
SEAM_SHARE = 0.5
# The map's part of the phone's window the checks look at: clear of the
# buttons' columns at the sides and of the toolbar at the bottom.
ZOOM_MAP = (60, 110, 330, 760)


def grey_and_seams(read):
    """Grey pixels of the map's part of a read, and the rows and columns mostly grey."""
    rows, size = read
    x0, y0, x1, y1 = ZOOM_MAP
    grey_pixel = UNCOVERED[0][:3]
    grey = 0
    column_grey = [0] * (x1 - x0)
    seam_rows = 0
    for y in range(y0, y1):
        row = rows[y]
        in_row = 0
        for x in range(x0, x1):
            if row[x * size:x * size + 3] == grey_pixel:
                in_row += 1
                column_grey[x - x0] += 1
        grey += in_row
        if in_row > SEAM_SHARE * (x1 - x0):
            seam_rows += 1
    seam_columns = sum(1 for c in column_grey if c > SEAM_SHARE * (y1 - y0))
    return grey, seam_rows + seam_columns


def write_png(path, read, width):
    import struct
    import zlib
    rows, size = read
    raw = b"".join(b"\0" + bytes(v for i in range(0, width * size, size) for v in
                                  (row[i + 2], row[i + 1], row[i])) for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", width, len(rows), 8, 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"IDAT", zlib.compress(raw, 1)) + chunk(b"IEND", b""))


class FrameClock:
    """Brisel's frame times (microseconds since its start) on the script's clock."""

    def __init__(self, lines):
        self.lines = lines
        self.offset = None

    def frame_at(self, number):
        for at, line in self.lines.lines:
            if line and line.startswith(f"Brisel: frame {number} at "):
                parts = line.split()
                brisel = int(parts[4]) / 1e6
                if self.offset is None:
                    # The line is printed as the frame is presented: the
                    # smallest lag of any frame line is the clocks' offset.
                    self.offset = min(a - int(l.split()[4]) / 1e6 for a, l in self.lines.lines
                                      if l and l.startswith("Brisel: frame "))
                return brisel + self.offset
        return None


def zoom_steps(brisel_start, env, frames_dir):
    """Wheel notches and - button taps at the phone's size, each on a settled map."""
    size = "390x844"
    width = 390
    # A screen of the window's size: a read of it is quick enough to catch
    # most frames of a step.
    xvfb, display = start_xvfb(size)
    try:
        zoom_steps_on(dict(env, DISPLAY=display), brisel_start, size, width, frames_dir)
    finally:
        xvfb.terminate()
        xvfb.wait()


def zoom_steps_on(env, brisel_start, size, width, frames_dir):
    _, proc, lines = brisel_start(["--size", size, "--scale", "1"], report=True, display=env["DISPLAY"])
    lines.wait_for("Brisel: rest at frame")
    subprocess.run(["xdotool", "search", "--sync", "--name", "Brisel", "windowmove", "%1",
                    "0", "0"], env=env, check=True)
    time.sleep(1)
    clock = FrameClock(lines)
    presses = 0
    results = {}
    # Wheel up (button 4) zooms in, down (5) out; the - button at the
    # top right below the +.
    steps = [("wheel in", ["mousemove", "195", "430", "click", "4"])] * 4 + \
            [("wheel out", ["mousemove", "195", "430", "click", "5"])] * 4 + \
            [("- button", ["mousemove", "365", "78", "click", "1"])] * 3
    for n, (what, action) in enumerate(steps):
        reads = []
        done = threading.Event()

        def sample():
            while not done.is_set():
                read = read_window(env, size)
                if read is not None:
                    reads.append((time.monotonic(), read))

        first = len(lines.lines)
        sampler = threading.Thread(target=sample, daemon=True)
        sampler.start()
        t0 = time.monotonic()
        subprocess.run(["xdotool"] + action, env=env, check=True)
        # The rest that counts the key press comes after the step has
        # settled (and, for the wheel, after its fingers lifted).
        subprocess.run(["xdotool", "key", "F12"], env=env, check=True)
        presses += 1
        after = first
        while True:
            rest, _, line = lines.wait_for("Brisel: rest at frame", after, timeout=30)
            if int(line.split()[6]) >= presses:
                break
            after = rest + 1
        settled_at = clock.frame_at(int(line.split()[4]))
        time.sleep(0.1)
        done.set()
        sampler.join()
        bad = 0
        worst = (0, 0)
        for i, (at, rows) in enumerate(reads):
            grey, seams = grey_and_seams(rows)
            if grey > UNCOVERED_MIN or seams > 0:
                bad += 1
            worst = max(worst, (grey, seams))
            if frames_dir:
                os.makedirs(frames_dir, exist_ok=True)
                write_png(os.path.join(frames_dir, f"step{n:02d}-{i:03d}-{int((at - t0) * 1000)}ms.png"),
                          rows, width)
        settle_ms = (settled_at - t0) * 1000 if settled_at else float("nan")
        # What the user sees settle: the first read from which on the map's
        # part of the window no longer changes (to within a read).
        x0, y0, x1, y1 = ZOOM_MAP

        def map_part(read):
            rows, size = read
            return b"".join(row[x0 * size:x1 * size] for row in rows[y0:y1])

        final = map_part(reads[-1][1]) if reads else None
        seen_ms = float("nan")
        for at, read in reversed(reads):
            if map_part(read) != final:
                break
            seen_ms = (at - t0) * 1000
        results.setdefault(what, []).append((settle_ms, len(reads), bad, worst, seen_ms))
    stop(proc)
    for what, runs in results.items():
        settles = [r[0] for r in runs]
        seen = [r[4] for r in runs]
        print(f"{what} at {size}: at rest after {', '.join(f'{s:.0f}' for s in settles)} ms "
              f"(median {statistics.median(settles):.0f}); the map's picture final from the read at "
              f"{', '.join(f'{s:.0f}' for s in seen)} ms (median {statistics.median(seen):.0f}); reads of the window "
              f"{sum(r[1] for r in runs)}, of them showing grey or a seam {sum(r[2] for r in runs)}; "
              f"most grey pixels in a read {max(r[3][0] for r in runs)}, most seam lines "
              f"{max(r[3][1] for r in runs)}")


if __name__ == "__main__":
    sys.exit(main())
