#!/usr/bin/env python3
"""The reference pages in their other forms: the manual page and the page of the site.

docs/programs.md (the text form, the screen, every statement, the draw-command language, the
run-time errors) and docs/program-files.md (the program files) are read once into blocks and
written as the manual page toerma-programs(5), as reference.html of the web page, or as the
one-line summary of each statement verb that play.html shows beside its editor, so that none
can say something else than the reference. The subset of Markdown those pages use is
read: headings, paragraphs, bullet lists, tables, fenced and indented code, pictures, inline
code, emphasis and links.

usage: reference_page.py man VERSION DATE OUTPUT PAGE.md...
       reference_page.py html OUTPUT PAGE.md...
       reference_page.py verbs OUTPUT.js PAGE.md...
"""
import html
import json
import re
import sys

NAME = "toerma-programs"
SUMMARY = "the text form of toerma programs and their program files"

INLINE = re.compile(
    r"`([^`]+)`|\*\*(.+?)\*\*|\*(.+?)\*|(!?)\[([^\]]*)\]\(([^)]*)\)|<(https?://[^>]+)>")


def read_blocks(markdown):
    """(kind, data) of each block: heading (level, text), paragraph [lines], item [lines],
    table [rows of cells], code [lines], picture (alt, path)."""
    lines = markdown.split("\n")
    i = 0
    after_blank = True
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            after_blank = True
            i += 1
            continue
        heading = re.match(r"(#{1,6}) (.*)", line)
        if heading:
            yield "heading", (len(heading.group(1)), heading.group(2))
            i += 1
        elif line.startswith("```"):
            end = lines.index("```", i + 1)
            yield "code", lines[i + 1:end]
            i = end + 1
        elif line.startswith("!["):
            m = re.match(r"!\[([^\]]*)\]\(([^)]*)\)", line)
            yield "picture", (m.group(1), m.group(2))
            i += 1
        elif line.startswith("|"):
            end = i
            while end < len(lines) and lines[end].startswith("|"):
                end += 1
            rows = [[c.strip() for c in row.strip().strip("|").split("|")] for row in lines[i:end]]
            yield "table", [rows[0]] + rows[2:]
            i = end
        elif after_blank and line.startswith("    "):
            end = i
            while end < len(lines) and lines[end].startswith("    "):
                end += 1
            block = lines[i:end]
            indent = min(len(b) - len(b.lstrip()) for b in block)
            yield "code", [b[indent:] for b in block]
            i = end
        elif line.startswith("- "):
            item = [line[2:]]
            i += 1
            while i < len(lines) and lines[i].startswith("  ") and lines[i].strip():
                item.append(lines[i].strip())
                i += 1
            yield "item", item
        else:
            paragraph = []
            while i < len(lines) and lines[i].strip() and not lines[i].startswith(
                    ("|", "```", "#", "- ", "![")):
                paragraph.append(lines[i].strip())
                i += 1
            yield "paragraph", paragraph
        after_blank = False


def read_pages(paths):
    blocks = []
    for path in paths:
        with open(path, encoding="utf-8") as f:
            blocks.extend(read_blocks(f.read()))
    return blocks


# The manual page.

def man_escape(text):
    return text.replace("\\", "\\e")


def man_line(text):
    """No line that starts a request."""
    return "\\&" + text if text[:1] in (".", "'") else text


def man_inline(text):
    out = []
    at = 0
    for m in INLINE.finditer(text):
        out.append(man_escape(text[at:m.start()]))
        code, strong, emphasis, bang, label, _target, url = m.groups()
        if code is not None:
            out.append("\\fB" + man_escape(code).replace("-", "\\-") + "\\fP")
        elif strong is not None:
            out.append("\\fB" + man_escape(strong) + "\\fP")
        elif emphasis is not None:
            out.append("\\fI" + man_escape(emphasis) + "\\fP")
        elif label is not None:
            out.append(man_inline(label))
        else:
            out.append(man_escape(url))
        at = m.end()
    out.append(man_escape(text[at:]))
    return man_line("".join(out))


def man_page(blocks, version, date):
    dash = chr(92) + "-"
    out = [
        f'.TH {NAME.upper().replace("-", dash)} 5 "{date}" "toerma {version}" "File Formats"',
        ".SH NAME",
        f"{NAME.replace('-', dash)} \\- {SUMMARY}",
        ".SH DESCRIPTION",
        ".PP",
        "This page holds the reference for writing programs and the description of program files,",
        "as the documentation of toerma has them (programs.md and program-files.md); the pictures",
        "of its examples are there.",
    ]
    for kind, data in blocks:
        if kind == "heading":
            level, text = data
            if level == 2:
                out.append(".SH " + man_inline(text.upper()))
            elif level > 2:
                out.append(".SS " + man_inline(text))
        elif kind == "paragraph":
            out.append(".PP")
            out.extend(man_inline(line) for line in data)
        elif kind == "item":
            out.append(".IP \\(bu 2")
            out.extend(man_inline(line) for line in data)
        elif kind == "code":
            out += [".PP", ".RS 4", ".EX"]
            out.extend(man_line(man_escape(line)) for line in data)
            out += [".EE", ".RE"]
        elif kind == "table":
            # Each row a tagged paragraph: the first cell the tag, the others after their headers.
            header = data[0]
            for row in data[1:]:
                out.append(".TP")
                out.append(man_inline(row[0]) if row[0] else "\\&")
                parts = [(name + ": " if name else "") + value
                         for name, value in zip(header[1:], row[1:]) if value]
                out.append(man_inline("; ".join(parts)) if parts else "\\&")
        # A picture: a manual page shows none.
    out += [
        '.SH "SEE ALSO"',
        ".BR toerma (6),",
        ".BR toerma\\-capture (1),",
        ".BR toerma\\-pack (1),",
        ".BR toerma\\-run (1)",
    ]
    return "\n".join(out) + "\n"


# The page of the site.

def anchor(text):
    """The id of a heading, as the links of the reference name it."""
    plain = re.sub(r"[^\w\- ]", "", text.replace("`", "").lower())
    return plain.replace(" ", "-")


def html_inline(text):
    out = []
    at = 0
    for m in INLINE.finditer(text):
        out.append(html.escape(text[at:m.start()], quote=False))
        code, strong, emphasis, bang, label, target, url = m.groups()
        if code is not None:
            out.append("<code>" + html.escape(code, quote=False) + "</code>")
        elif strong is not None:
            out.append("<strong>" + html.escape(strong, quote=False) + "</strong>")
        elif emphasis is not None:
            out.append("<em>" + html.escape(emphasis, quote=False) + "</em>")
        elif label is not None:
            out.append(f'<a href="{html.escape(target)}">{html_inline(label)}</a>')
        else:
            out.append(f'<a href="{html.escape(url)}">{html.escape(url)}</a>')
        at = m.end()
    out.append(html.escape(text[at:], quote=False))
    return "".join(out)


STYLE = """body { font: 16px/1.5 sans-serif; max-width: 52em; margin: 0 auto; padding: 1em;
       color: #111; background: #fff; }
nav { margin-bottom: 1em; }
code, pre { font-family: monospace; }
pre { background: #f2f2f2; padding: 0.5em; overflow-x: auto; }
table { border-collapse: collapse; margin: 0.5em 0; }
th, td { border: 1px solid #999; padding: 0.2em 0.5em; text-align: left; vertical-align: top; }
img { image-rendering: pixelated; width: 640px; max-width: 100%; }
a { color: #0645ad; }"""


def html_page(blocks):
    out = []
    ids = set()
    in_list = False
    title = "Writing programs"
    for kind, data in blocks:
        if kind != "item" and in_list:
            out.append("</ul>")
            in_list = False
        if kind == "heading":
            level, text = data
            if level == 1 and not out:
                title = text
            # A heading the second page shares with the first gets a number, as the links do.
            name = anchor(text)
            number = 1
            while name in ids:
                name = f"{anchor(text)}-{number}"
                number += 1
            ids.add(name)
            out.append(f'<h{level} id="{name}">{html_inline(text)}</h{level}>')
        elif kind == "paragraph":
            out.append("<p>" + html_inline(" ".join(data)) + "</p>")
        elif kind == "item":
            if not in_list:
                out.append("<ul>")
                in_list = True
            out.append("<li>" + html_inline(" ".join(data)) + "</li>")
        elif kind == "code":
            # A long line scrolls: the block takes the focus, so that the keys can scroll it.
            out.append('<pre tabindex="0"><code>' + html.escape("\n".join(data), quote=False) +
                       "</code></pre>")
        elif kind == "table":
            out.append("<table>")
            out.append("<tr>" + "".join(f'<th scope="col">{html_inline(c)}</th>' for c in data[0]) + "</tr>")
            for row in data[1:]:
                out.append("<tr>" + "".join(f"<td>{html_inline(c)}</td>" for c in row) + "</tr>")
            out.append("</table>")
        elif kind == "picture":
            alt, path = data
            out.append(f'<p><img src="{html.escape(path)}" alt="{html.escape(alt)}" '
                       'width="640" height="400"></p>')
    if in_list:
        out.append("</ul>")
    head = [
        "<!DOCTYPE html>",
        '<html lang="en">',
        "<head>",
        '<meta charset="utf-8">',
        '<meta name="viewport" content="width=device-width, initial-scale=1">',
        f"<title>{html.escape(title)} — toerma</title>",
        f"<style>\n{STYLE}\n</style>",
        "</head>",
        "<body>",
        '<nav aria-label="Pages"><a href="play.html">Write a program</a> · '
        '<a href="index.html">toerma</a></nav>',
        "<main>",
    ]
    return "\n".join(head + out + ["</main>", "</body>", "</html>"]) + "\n"


# The verbs' lines.

def plain(text):
    """Markdown inline marks taken away."""
    text = re.sub(r"!?\[([^\]]*)\]\([^)]*\)", r"\1", text)
    return text.replace("`", "").replace("**", "")


def first_sentence(text, longest=100):
    """Up to the first full stop, cut with an ellipsis past `longest` characters."""
    m = re.match(r"(.*?\.)(\s|$)", text)
    sentence = m.group(1) if m else text
    if len(sentence) > longest:
        sentence = sentence[:longest].rsplit(" ", 1)[0] + " …"
    return sentence[:1].upper() + sentence[1:]


def verb_lines(blocks):
    """{verb: line}: a statement table's row (its arguments, the start of what it does), or the
    form written under a figure verb's heading."""
    lines = {}
    heading = ""
    for kind, data in blocks:
        if kind == "heading":
            heading = data[1]
        elif kind == "table" and data[0][0] == "statement":
            for row in data[1:]:
                verb = plain(row[0])
                lines[verb] = f"{verb} — {plain(row[1])}. {first_sentence(plain(row[2]))}"
        elif kind == "code" and len(data) == 1:
            verb = data[0].split(" ")[0]
            if re.fullmatch(r"[a-z_]+", verb) and f"`{verb}`" in heading:
                lines[verb] = f"{data[0]} — {plain(heading.split(':')[0])}."
    return "'use strict';\nvar toermaVerbs = " + json.dumps(lines, ensure_ascii=False, indent=0) + ";\n"


def main():
    args = sys.argv[1:]
    if len(args) >= 5 and args[0] == "man":
        version, date, output, pages = args[1], args[2], args[3], args[4:]
        text = man_page(read_pages(pages), version, date)
    elif len(args) >= 3 and args[0] == "html":
        output, pages = args[1], args[2:]
        text = html_page(read_pages(pages))
    elif len(args) >= 3 and args[0] == "verbs":
        output, pages = args[1], args[2:]
        text = verb_lines(read_pages(pages))
    else:
        print("\n".join(__doc__.strip().split("\n")[-3:]), file=sys.stderr)
        return 2
    with open(output, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
