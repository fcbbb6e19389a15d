#!/usr/bin/env python3
"""The path check on small trees: what it must report, and what it must let be."""
import contextlib
import io
import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_paths  # noqa: E402

# Files every tree has, for the pointers and paths of the cases to name.
TREE = {
    "src/instance/bring_up.cpp": "",
    "src/instance/reactors.cpp": "",
    "src/neighbor/af_activation.cpp": "",
    "src/neighbor/handler_shape.h": "",
    "platform/vyr/ptr.h": "",
    "platform/model/acl.model": "",
    "examples/vrfs.scn": "",
    "tools/setup": "",
}

# (case, files written over TREE, the errors expected)
CASES = [
    ("pointer to a file of its own folder",
     {"src/instance/bgp_config_sm.h": "void f();  // (reactors.cpp)\n"}, []),
    ("bare pointer to a file of another folder",
     {"src/router/aggregates.cpp": "// The teardown removes it\n// (bring_up.cpp).\n"},
     ["src/router/aggregates.cpp:2: bring_up.cpp does not exist"]),
    ("pointer with its folder, relative to src/",
     {"src/instance/bgp_config_sm.h": "// --- Families (neighbor/af_activation.cpp) ---\n"}, []),
    ("pointer to a file moved away",
     {"src/instance/bgp_config_sm.h": "int x;\n// --- Policy (neighbor/policy_handlers.cpp) ---\n"},
     ["src/instance/bgp_config_sm.h:2: neighbor/policy_handlers.cpp does not exist"]),
    ("folder pointers",
     {"src/instance/bgp_config_sm.h": "void a();  // router/\nvoid b();  // routers/\n",
      "src/router/x.cpp": ""},
     ["src/instance/bgp_config_sm.h:2: routers/ does not exist"]),
    ("pointer in a block comment",
     {"src/a/b.cpp": "/* The rows\n   (neighbor/rows.h) */\nint x;\n"},
     ["src/a/b.cpp:2: neighbor/rows.h does not exist"]),
    ("a path in a string literal is no pointer",
     {"src/a/b.cpp": 'const char* p = "neighbor/rows.h";  // (reactors_x.cpp)\n'},
     ["src/a/b.cpp:1: reactors_x.cpp does not exist"]),
    ("pointer through an include root",
     {"src/instance/state_view.h": "// Over the framework's pointers (vyr/ptr.h).\n"}, []),
    ("generated model header",
     {"src/instance/x.h": "// The ACL model (model/acl.h), generated; (model/ip.h) is not.\n"},
     ["src/instance/x.h:1: model/ip.h does not exist"]),
    ("doc paths that exist, with punctuation after them",
     {"docs/a.md": "See `src/neighbor/handler_shape.h`, and run tools/setup.\n"
                   "    corvex-host --print examples/vrfs.scn\n"
                   "`# examples/vrfs.scn:32: add allVrfNuvStatusLocal/vrf[red] enabled=true`\n"}, []),
    ("doc paths that do not exist",
     {"README.md": "Intro.\n\nRun `examples/neighbours.scn`; the shape is in src/neighbor/shape.h.\n",
      "docs/a.md": "- `tests/src/router/`: router tests\n"},
     ["docs/a.md:1: tests/src/router/ does not exist",
      "README.md:3: examples/neighbours.scn does not exist",
      "README.md:3: src/neighbor/shape.h does not exist"]),
    ("doc path relative to src/",
     {"docs/a.md": "decided as in `neighbor/handler_shape.h`, not `neighbor/af_rules.h`\n"},
     ["docs/a.md:1: neighbor/af_rules.h does not exist"]),
    ("globs must match",
     {"docs/a.md": "`src/neighbor/af_*.cpp`, `src/instance/bring_up.*`, `tests/scenarios/af_*.scn`\n"},
     ["docs/a.md:1: tests/scenarios/af_*.scn does not exist"]),
    ("generated, placeholder and look-alike words are not checked",
     {"docs/a.md": "`build/default/corvex-host --print examples/NAME.scn` and `fuzz/corpus/<name>/`;\n"
                   "IPv4/IPv6 and/or enter/exit, Routing::Bgp::Config, config/neighborConfig[10.0.0.2],\n"
                   "https://example.org/a/b.h, /usr/include/gtest/gtest.h, 1/2, 10.0.0.0/8,\n"
                   "    neighbor.scn:3: unknown command 'ste'\n"
                   "`maintenance_sm.*` and `request_values.cpp` by their bare names\n"}, []),
]


class CheckPathsTest(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                for path, text in {**TREE, **files}.items():
                    full = os.path.join(root, path)
                    os.makedirs(os.path.dirname(full), exist_ok=True)
                    with open(full, "w", encoding="utf-8") as f:
                        f.write(text)
                self.assertEqual(check_paths.check(root), expected)

    def test_exit_status(self):
        with tempfile.TemporaryDirectory() as root:
            self.assertEqual(check_paths.main(["check_paths.py", root]), 0)
            os.makedirs(os.path.join(root, "docs"))
            with open(os.path.join(root, "docs", "a.md"), "w", encoding="utf-8") as f:
                f.write("`src/gone.h`\n")
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                self.assertEqual(check_paths.main(["check_paths.py", root]), 1)
            self.assertEqual(out.getvalue(), "docs/a.md:1: src/gone.h does not exist\n")


if __name__ == "__main__":
    unittest.main()
