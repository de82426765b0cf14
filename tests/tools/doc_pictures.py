#!/usr/bin/env python3
"""The pictures of the reference, made from its examples by toerma-capture.

An example is a fenced block whose info string is "stm" and the picture's path, relative to
the page, optionally followed by keys=KEYS (typed in advance, as --keys takes them):

    ```stm pictures/lines.png
    set_screen_mode 1
    draw_line 4C 20 20 100 80
    ```

Each example is run with `toerma-capture --program EXAMPLE.stm --png PICTURE`. Without
--update, every picture must be byte for byte what the build makes and be shown on its page
(a link to it); with --update, the pictures are written into docs/. A fenced block
"jsonl trace-of=PICTURE" shows the trace of that picture's example (--trace), which must be
what the build writes, too.

usage: doc_pictures.py CAPTURE DOCS_DIR [--update]
"""
import pathlib
import re
import subprocess
import sys
import tempfile

FENCE = re.compile(r"^```stm\s+(\S+\.png)((?:\s+keys=\S+)?)\s*$")
TRACE = re.compile(r"^```jsonl\s+trace-of=(\S+\.png)\s*$")


def traces(page):
    """{picture path: the trace shown for its example} of a page."""
    lines = page.read_text(encoding="utf-8").split("\n")
    found = {}
    for i, line in enumerate(lines):
        m = TRACE.match(line)
        if m:
            end = lines.index("```", i + 1)
            found[m.group(1)] = "\n".join(lines[i + 1:end]) + "\n"
    return found


def examples(page):
    """(picture path, keys, text, line number) of every example of a page."""
    lines = page.read_text(encoding="utf-8").split("\n")
    i = 0
    while i < len(lines):
        m = FENCE.match(lines[i])
        if not m:
            i += 1
            continue
        start = i + 1
        end = start
        while end < len(lines) and lines[end] != "```":
            end += 1
        if end == len(lines):
            raise SystemExit(f"{page}:{i + 1}: the example is not closed")
        keys = m.group(2).strip()[len("keys="):] if m.group(2).strip() else ""
        yield m.group(1), keys, "\n".join(lines[start:end]) + "\n", i + 1
        i = end + 1


def main():
    if len(sys.argv) not in (3, 4) or (len(sys.argv) == 4 and sys.argv[3] != "--update"):
        print(__doc__.strip().split("\n")[-1], file=sys.stderr)
        return 2
    capture, docs, update = sys.argv[1], pathlib.Path(sys.argv[2]), len(sys.argv) == 4
    failures = 0
    count = 0
    with tempfile.TemporaryDirectory() as work:
        work = pathlib.Path(work)
        for page in sorted(docs.glob("*.md")):
            text = page.read_text(encoding="utf-8")
            shown_traces = traces(page)
            for picture, keys, program, line in examples(page):
                count += 1
                where = f"{page}:{line}"
                source = work / f"example{count}.stm"
                made = work / f"example{count}.png"
                source.write_text(program, encoding="utf-8")
                trace = work / f"example{count}.jsonl"
                args = [capture, "--program", str(source), "--png", str(made),
                        "--trace", str(trace)]
                if keys:
                    args += ["--keys", keys]
                run = subprocess.run(args, capture_output=True, text=True)
                # 3: the example ends with a run-time error report, which it may show on purpose.
                if run.returncode not in (0, 3) or not made.exists():
                    print(f"{where}: the example did not run (status {run.returncode}): "
                          f"{run.stderr.strip()}")
                    failures += 1
                    continue
                target = page.parent / picture
                if update:
                    target.parent.mkdir(parents=True, exist_ok=True)
                    target.write_bytes(made.read_bytes())
                elif not target.exists():
                    print(f"{where}: {picture} is missing: run scripts/doc-pictures.sh")
                    failures += 1
                elif target.read_bytes() != made.read_bytes():
                    print(f"{where}: {picture} differs from what the build makes from the "
                          "example: run scripts/doc-pictures.sh")
                    failures += 1
                shown = shown_traces.pop(picture, None)
                if shown is not None and shown != trace.read_text(encoding="utf-8"):
                    print(f"{where}: the trace shown for {picture} is not what the build "
                          f"writes:\n{trace.read_text(encoding='utf-8')}")
                    failures += 1
                if f"]({picture})" not in text:
                    print(f"{where}: {picture} is not shown on the page")
                    failures += 1
            for picture in shown_traces:
                print(f"{page}: a trace is shown for {picture}, which no example makes")
                failures += 1
    if count == 0:
        print(f"no examples found in {docs}")
        return 1
    if failures:
        return 1
    print(f"{count} pictures {'written' if update else 'as the build makes them'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
