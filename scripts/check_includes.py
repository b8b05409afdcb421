#!/usr/bin/env python3
"""Fails when a source file includes a header of a subsystem its folder does
not declare.

Each engine subsystem declares in its CMakeLists.txt, in its
quenmar_engine_module() call, the subsystems it uses: USES for those before it
in the building order (engine/CMakeLists.txt, QUENMAR_SUBSYSTEMS), LATER for
those after it, each LATER entry with its reason as a comment on its line.
Tests are not checked: a test may use whatever its program links.

Outside the engine: host/ includes nothing of engine/, design/ or app/;
design/ nothing of engine/ or app/; engine/ nothing of design/ or app/.

    scripts/check_includes.py          check, print each violation, exit 1 on any
    scripts/check_includes.py --graph  print the declared graph
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"((engine|design|app|host)/([a-z0-9_]+)/?[^"]*)"', re.M)
SOURCE_ENDINGS = (".h", ".hpp", ".c", ".cpp", ".cc", ".inc")


def read(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        return f.read()


def building_order():
    text = read(os.path.join(ROOT, "engine", "CMakeLists.txt"))
    m = re.search(r"set\(QUENMAR_SUBSYSTEMS\s+([^)]*)\)", text)
    if not m:
        sys.exit("check_includes: QUENMAR_SUBSYSTEMS not found in engine/CMakeLists.txt")
    return m.group(1).split()


def declarations(sub):
    """(uses, later-with-reasons, errors) of one subsystem's module call."""
    path = os.path.join(ROOT, "engine", sub, "CMakeLists.txt")
    text = read(path)
    m = re.search(r"quenmar_engine_module\((.*?)\n?\)", text, re.S)
    if not m:
        return set(), {}, [f"engine/{sub}/CMakeLists.txt: no quenmar_engine_module() call"]
    uses, later, errors = set(), {}, []
    section = None
    for line in m.group(1).splitlines():
        code, _, comment = line.partition("#")
        for word in code.split():
            if word in ("USES", "LATER", "LIBS"):
                section = word
            elif section == "USES":
                uses.add(word)
            elif section == "LATER":
                if not comment.strip():
                    errors.append(f"engine/{sub}/CMakeLists.txt: LATER {word} needs its reason as a comment on its line")
                later[word] = comment.strip()
    return uses, later, errors


def sources(folder):
    for root, dirs, files in os.walk(folder):
        dirs[:] = sorted(d for d in dirs if d != "tests")
        for name in sorted(files):
            if name.endswith(SOURCE_ENDINGS):
                yield os.path.join(root, name)


def violations_in(folder, allowed_engine, forbidden_tops, label):
    found = []
    for path in sources(os.path.join(ROOT, folder)):
        text = read(path)
        for m in INCLUDE.finditer(text):
            top, sub = m.group(2), m.group(3)
            line = text.count("\n", 0, m.start()) + 1
            rel = os.path.relpath(path, ROOT)
            if top in forbidden_tops:
                found.append(f"{rel}:{line}: {label} must not include {m.group(1)}")
            elif top == "engine" and allowed_engine is not None and sub not in allowed_engine:
                found.append(f"{rel}:{line}: includes {m.group(1)}, but {label} does not declare '{sub}'")
    return found


def main():
    order = building_order()
    rank = {s: i for i, s in enumerate(order)}
    errors, graph = [], []
    for sub in order:
        if not os.path.isdir(os.path.join(ROOT, "engine", sub)):
            continue
        uses, later, decl_errors = declarations(sub)
        errors += decl_errors
        for u in sorted(uses | set(later)):
            if u not in rank:
                errors.append(f"engine/{sub}/CMakeLists.txt: '{u}' is not an engine subsystem")
        for u in sorted(uses):
            if u in rank and rank[u] >= rank[sub]:
                errors.append(f"engine/{sub}/CMakeLists.txt: '{u}' comes after '{sub}': declare it under LATER with a reason")
        for u in sorted(later):
            if u in rank and rank[u] <= rank[sub]:
                errors.append(f"engine/{sub}/CMakeLists.txt: '{u}' comes before '{sub}': declare it under USES")
        errors += violations_in(f"engine/{sub}", uses | set(later) | {sub}, {"app", "design"}, f"engine/{sub}")
        graph.append((sub, sorted(uses, key=rank.get), later))
    errors += violations_in("host", None, {"engine", "design", "app"}, "host/")
    errors += violations_in("design", None, {"engine", "app"}, "design/")

    if "--graph" in sys.argv:
        for sub, uses, later in graph:
            print(f"{sub}: {' '.join(uses) or '-'}")
            for u, why in later.items():
                print(f"    later {u}: {why}")
        return 0
    for e in errors:
        print(e)
    if errors:
        print(f"check_includes: {len(errors)} undeclared or misdeclared includes")
        return 1
    print("check_includes: every include is declared")
    return 0


if __name__ == "__main__":
    sys.exit(main())
