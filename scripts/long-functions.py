#!/usr/bin/env python3
"""Lists the product's functions longer than a limit (default 60 lines).

A function is counted from its opening brace to its closing brace, both in column 0, as
clang-format lays out every function defined outside a class. A function whose length is
natural says why in a line starting "// Long:" in the comment block above its signature;
those are marked. Usage: scripts/long-functions.py [limit]
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
SKIP = {"tests", "bench", "fuzz", "resources", "docs", "build", "scripts"}
LIMIT = int(sys.argv[1]) if len(sys.argv) > 1 else 60


def functions(path):
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    for i, line in enumerate(lines):
        if line != "{" or i == 0:
            continue
        end = next((j for j in range(i + 1, len(lines)) if lines[j] == "}"), None)
        if end is None:
            continue
        # The signature: the lines above the brace back to a blank line, a comment or a
        # line ending a previous declaration.
        start = i - 1
        while start > 0 and lines[start - 1].strip() and not lines[start - 1].lstrip().startswith("//") \
                and not lines[start - 1].rstrip().endswith((";", "}", "{")):
            start -= 1
        signature = " ".join(l.strip() for l in lines[start:i])
        if re.match(r"^(namespace|struct|class|enum|union)\b", signature) or "=" in signature.split("(")[0]:
            continue
        name = re.search(r"([A-Za-z_][\w:~]*(?:operator\S*)?)\s*\(", signature)
        # The comment block right above the signature says why, in a line "// Long: ...".
        above = start - 1
        explained = False
        while above >= 0 and lines[above].startswith("//"):
            explained = explained or lines[above].startswith("// Long:")
            above -= 1
        yield (name.group(1) if name else signature), start + 1, end - i + 1, explained


def main():
    found = []
    for path in sorted(ROOT.rglob("*.cpp")):
        rel = path.relative_to(ROOT)
        if rel.parts[0] in SKIP:
            continue
        for name, line, length, explained in functions(path):
            if length > LIMIT:
                found.append((length, f"{rel}:{line}", name, explained))
    found.sort(reverse=True)
    for length, where, name, explained in found:
        print(f"{length:5d}  {where}  {name}{'  (explained)' if explained else ''}")
    unexplained = sum(1 for f in found if not f[3])
    print(f"{len(found)} functions over {LIMIT} lines, {unexplained} without a 'Long:' comment")


if __name__ == "__main__":
    main()
