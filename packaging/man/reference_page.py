#!/usr/bin/env python3
"""The manual page of the program language, made from the reference pages themselves.

docs/programs.md (the text form, the screen, every statement, the draw-command language, the
run-time errors) and docs/program-files.md (the program files) become one page of section 5,
so that the two cannot say different things. The subset of Markdown those pages use is read:
headings, paragraphs, bullet lists, tables, fenced and indented code, pictures (left out: a
manual page shows none), inline code, emphasis and links.

usage: reference_page.py VERSION DATE OUTPUT PAGE.md...
"""
import re
import sys

NAME = "toerma-programs"
SUMMARY = "the text form of toerma programs and their program files"


def escape(text):
    """Text for roff: backslashes shown as such, no line that starts a request."""
    return text.replace("\\", "\\e")


def line_start(text):
    return "\\&" + text if text[:1] in (".", "'") else text


INLINE = re.compile(r"`([^`]+)`|\*\*(.+?)\*\*|\*(.+?)\*|!?\[([^\]]*)\]\([^)]*\)|<(https?://[^>]+)>")


def inline(text):
    """One line of Markdown with its inline marks made roff fonts."""
    out = []
    at = 0
    for m in INLINE.finditer(text):
        out.append(escape(text[at:m.start()]))
        code, strong, emphasis, link, url = m.groups()
        if code is not None:
            out.append("\\fB" + escape(code).replace("-", "\\-") + "\\fP")
        elif strong is not None:
            out.append("\\fB" + escape(strong) + "\\fP")
        elif emphasis is not None:
            out.append("\\fI" + escape(emphasis) + "\\fP")
        elif link is not None:
            out.append(inline(link))
        else:
            out.append(escape(url))
        at = m.end()
    out.append(escape(text[at:]))
    return line_start("".join(out))


def cells(row):
    return [c.strip() for c in row.strip().strip("|").split("|")]


def table(rows, out):
    """Each row as a tagged paragraph: the first cell the tag, the others after their headers."""
    header = cells(rows[0])
    for row in rows[2:]:
        values = cells(row)
        out.append(".TP")
        out.append(inline(values[0]) if values[0] else "\\&")
        parts = []
        for name, value in zip(header[1:], values[1:]):
            if value:
                parts.append((name + ": " if name else "") + value)
        out.append(inline("; ".join(parts)) if parts else "\\&")


def code(lines, out):
    out.append(".PP")
    out.append(".RS 4")
    out.append(".EX")
    out.extend(line_start(escape(line)) for line in lines)
    out.append(".EE")
    out.append(".RE")


def convert(markdown, out):
    lines = markdown.split("\n")
    i = 0
    after_blank = True
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            after_blank = True
            i += 1
            continue
        if line.startswith("# "):  # the page's own title: the name says it
            i += 1
        elif line.startswith("## "):
            out.append(".SH " + inline(line[3:].upper()))
            i += 1
        elif line.startswith("### "):
            out.append(".SS " + inline(line[4:]))
            i += 1
        elif line.startswith("```"):
            end = lines.index("```", i + 1)
            code(lines[i + 1:end], out)
            i = end + 1
        elif line.startswith("!["):
            i += 1
        elif line.startswith("|"):
            end = i
            while end < len(lines) and lines[end].startswith("|"):
                end += 1
            table(lines[i:end], out)
            i = end
        elif after_blank and line.startswith("    "):
            end = i
            while end < len(lines) and lines[end].startswith("    "):
                end += 1
            block = lines[i:end]
            indent = min(len(b) - len(b.lstrip()) for b in block)
            code([b[indent:] for b in block], out)
            i = end
        elif line.startswith("- "):
            out.append(".IP \\(bu 2")
            out.append(inline(line[2:]))
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                out.append(inline(lines[i].strip()))
                i += 1
        else:
            out.append(".PP")
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(("|", "```", "#", "- ", "![")):
                out.append(inline(lines[i].strip()))
                i += 1
        after_blank = False


def main():
    if len(sys.argv) < 5:
        print(__doc__.strip().split("\n")[-1], file=sys.stderr)
        return 2
    version, date, output, pages = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
    out = [
        f'.TH {NAME.upper().replace("-", chr(92) + "-")} 5 "{date}" "toerma {version}" "File Formats"',
        ".SH NAME",
        f"{NAME.replace('-', chr(92) + '-')} \\- {SUMMARY}",
        ".SH DESCRIPTION",
        ".PP",
        "This page holds the reference for writing programs and the description of program files,",
        "as the documentation of toerma has them (programs.md and program-files.md); the pictures",
        "of its examples are there.",
    ]
    for page in pages:
        with open(page, encoding="utf-8") as f:
            convert(f.read(), out)
    out += [
        ".SH \"SEE ALSO\"",
        ".BR toerma (6),",
        ".BR toerma\\-capture (1),",
        ".BR toerma\\-pack (1),",
        ".BR toerma\\-run (1)",
    ]
    with open(output, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
