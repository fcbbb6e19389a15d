#!/usr/bin/env python3
"""Every source path that the docs and the code's file pointers name exists.

Read: docs/*.md and README.md, every token with a folder in it; the comments
of src/**/*.h and src/**/*.cpp, every token that names a file ("(reactors.cpp)",
"neighbor/handler_shape.h"). A token names a path when it starts with a
top-level folder of the tree (src/, tests/, examples/, platform/, bench/,
fuzz/, docs/, host/, tools/, .ci/) or ends in a file name with one of the
extensions below. Not checked: tokens under build/ (generated), absolute
paths, and tokens with a placeholder (`<name>`, or a part in capitals such as
NAME) that match nothing. A glob must match at least one path.

A folder named by itself with a slash ("router/") counts too. Where a token
is looked for: a bare file name in a comment beside the file that holds the
comment (a file pointer names its own folder unless it says another); any
other token from the file's folder, the tree's top, src/, platform/ and
tests/ (the include roots and the doc's usual prefixes). A generated model
header model/<stem>.h exists when platform/model/<stem>.model does.

Usage: check_paths.py ROOT. Prints FILE:LINE: PATH for each path that does
not exist and exits 1 if there is one.
"""
import glob
import os
import re
import sys

TOP_FOLDERS = ("src", "tests", "examples", "platform", "bench", "fuzz", "docs", "host", "tools", ".ci")
EXTENSIONS = ("h", "cpp", "model", "scn", "md", "py", "cmake", "txt", "json", "svg", "sh")
SEARCH_ROOTS = ("", "src", "platform", "tests")

# A run of path characters that does not continue a word, a path or a URL.
TOKEN = re.compile(r"(?<![\w./*<>:-])[\w.*<>+-]+(?:/[\w.*<>+-]*)*")
NAME_WITH_EXTENSION = re.compile(r"[\w*<>+-]+(?:\.[\w*]+)*\.(?:%s|\*)" % "|".join(EXTENSIONS))
FOLDER = re.compile(r"(?:[a-z][\w-]*/)+")
PLACEHOLDER = re.compile(r"<[^/]*>|^[A-Z][A-Z0-9_]*$")


def is_candidate(token, in_comment):
    parts = token.rstrip("/").split("/")
    if not parts or not parts[0]:
        return False
    if parts[0] == "build":
        return False
    if len(parts) > 1 and parts[0] in TOP_FOLDERS:
        return True
    # A folder by its name and a slash ("router/").
    if token.endswith("/") and FOLDER.fullmatch(token):
        return True
    if NAME_WITH_EXTENSION.fullmatch(parts[-1]) is None:
        return False
    # Docs name many files by their bare name in a sentence about their
    # folder, and example output names files that are not in the tree; only
    # comments' bare names are pointers.
    return len(parts) > 1 or in_comment


def has_placeholder(token):
    return any(PLACEHOLDER.search(os.path.splitext(part)[0]) for part in token.split("/") if part)


def exists(root, base_dir, token, in_comment):
    path = token.rstrip("/")
    bare_file = "/" not in token
    if bare_file and in_comment:
        places = [base_dir]
    else:
        places = [base_dir] + [os.path.join(root, r) for r in SEARCH_ROOTS]
    for place in places:
        full = os.path.join(place, path)
        if any(c in path for c in "*?["):
            if glob.glob(full):
                return True
        elif os.path.exists(full):
            return True
    generated = re.fullmatch(r"model/(\w+)\.h", path)
    if generated and os.path.exists(os.path.join(root, "platform", "model", generated.group(1) + ".model")):
        return True
    return False


def strip_strings(line):
    return re.sub(r'"(?:\\.|[^"\\])*"', '""', line)


def comment_lines(text):
    """(line number, comment text) of a C++ source."""
    in_block = False
    for number, line in enumerate(text.splitlines(), 1):
        parts = []
        rest = line
        while rest:
            if in_block:
                end = rest.find("*/")
                if end < 0:
                    parts.append(rest)
                    rest = ""
                else:
                    parts.append(rest[:end])
                    rest = rest[end + 2 :]
                    in_block = False
            else:
                code = strip_strings(rest)
                line_comment = code.find("//")
                block = code.find("/*")
                if line_comment >= 0 and (block < 0 or line_comment < block):
                    parts.append(code[line_comment + 2 :])
                    rest = ""
                elif block >= 0:
                    in_block = True
                    rest = code[block + 2 :]
                else:
                    rest = ""
        if parts:
            yield number, " ".join(parts)


def markdown_lines(text):
    yield from enumerate(text.splitlines(), 1)


def check_file(root, path, in_comment):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    base_dir = os.path.dirname(path)
    lines = comment_lines(text) if in_comment else markdown_lines(text)
    for number, line in lines:
        for match in TOKEN.finditer(line):
            token = match.group(0).rstrip(".,;")
            if not is_candidate(token, in_comment):
                continue
            if exists(root, base_dir, token, in_comment) or has_placeholder(token):
                continue
            yield "%s:%d: %s does not exist" % (os.path.relpath(path, root), number, token)


def scanned_files(root):
    for path in sorted(glob.glob(os.path.join(root, "docs", "*.md"))) + [os.path.join(root, "README.md")]:
        if os.path.exists(path):
            yield path, False
    for ext in ("h", "cpp"):
        for path in sorted(glob.glob(os.path.join(root, "src", "**", "*." + ext), recursive=True)):
            yield path, True


def check(root):
    errors = []
    for path, in_comment in scanned_files(root):
        errors.extend(check_file(root, path, in_comment))
    return errors


def main(argv):
    if len(argv) != 2:
        print("usage: check_paths.py ROOT", file=sys.stderr)
        return 2
    errors = check(os.path.abspath(argv[1]))
    for error in errors:
        print(error)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
