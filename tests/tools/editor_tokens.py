#!/usr/bin/env python3
"""The token classes the TextMate grammar gives a text, for the editors' check.

Applies the grammar as an editor does, for the rules it has (match rules with captures, one
begin/end rule with patterns inside): at each place the rule that matches first wins, rules in
their order breaking ties. Prints one line per classed piece: LINE COLUMN CLASS TEXT (columns
from 1). The class is the part of the scope name that is one of the classes. With --at, reads
"LINE COLUMN" lines from standard input and prints each with the class of the narrowest piece
that covers that place (none when no piece does), as the Vim check prints its groups.

usage: editor_tokens.py GRAMMAR TEXT [--at]
"""
import json
import re
import sys

CLASSES = {"verb", "mask", "number", "string", "escape", "label", "omitted", "comment"}


def class_of(scope):
    found = [part for part in scope.split(".") if part in CLASSES]
    if len(found) != 1:
        raise SystemExit(f"scope {scope} names no single class")
    return found[0]


def rules(grammar):
    out = []
    for item in grammar["patterns"]:
        rule = grammar["repository"][item["include"][1:]]
        out.append(rule)
    return out


def first_match(rules_, line, at):
    best = None
    for rule in rules_:
        m = re.compile(rule.get("match") or rule["begin"]).search(line, at)
        if m and (best is None or m.start() < best[1].start()):
            best = (rule, m)
    return best


def tokens(grammar, text):
    rules_ = rules(grammar)
    for number, line in enumerate(text.split("\n"), 1):
        at = 0
        while at < len(line):
            found = first_match(rules_, line, at)
            if not found:
                break
            rule, m = found
            if "match" in rule:
                if "name" in rule:
                    yield number, m.start(), class_of(rule["name"]), m.group(0)
                for index, capture in rule.get("captures", {}).items():
                    if m.group(int(index)) is not None:
                        yield number, m.start(int(index)), class_of(capture["name"]), m.group(int(index))
                at = max(m.end(), at + 1)
                continue
            # A region: its own class from its start to its end, the inner patterns inside.
            end = re.compile(rule["end"])
            inner = [re.compile(p["match"]) for p in rule.get("patterns", [])]
            pos = m.end()
            while pos <= len(line):
                e = end.search(line, pos)
                i = min((p.search(line, pos) for p in inner if p.search(line, pos)),
                        key=lambda x: x.start(), default=None)
                if i and (not e or i.start() < e.start()):
                    yield number, i.start(), class_of(rule["patterns"][0]["name"]), i.group(0)
                    pos = i.end()
                    continue
                stop = e.end() if e else len(line)
                yield number, m.start(), class_of(rule["name"]), line[m.start():stop]
                pos = stop
                break
            at = max(pos, at + 1)


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["--at"]):
        print(__doc__.strip().split("\n")[-1], file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        grammar = json.load(f)
    with open(sys.argv[2], encoding="utf-8") as f:
        text = f.read()
    pieces = list(tokens(grammar, text))
    if len(sys.argv) == 3:
        for line, start, kind, piece in pieces:
            print(line, start + 1, kind, piece)
        return 0
    for request in sys.stdin.read().split("\n"):
        if not request.strip():
            continue
        line, column = (int(x) for x in request.split()[:2])
        covering = [(len(p), k) for n, s, k, p in pieces if n == line and s < column <= s + len(p)]
        print(line, column, min(covering)[1] if covering else "none")
    return 0


if __name__ == "__main__":
    sys.exit(main())
