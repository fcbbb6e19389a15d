#!/usr/bin/env python3
"""Generates the state-database model types from *.model declarations.

    modelgen.py --out DIR [--stamp FILE] a.model b.model ...
    modelgen.py --list a.model b.model ...       # the names of the files it writes

Every declaration file holds one namespace and gives DIR/<stem>.h and
DIR/<stem>.cpp (the header is included as "model/<stem>.h"); the members and
type info of an entity of many attributes go to DIR/<stem>_<Entity>_<k>.cpp
instead, a run of attributes each, so that they compile in parallel. All files
are read together, so a type may name types of any other file; a file is
rewritten only when its text changes.

The language, one construct a line ('#' starts a comment):

    namespace Routing::Bgp                       # first line: the file's namespace
    include "model/types/extra.h"                # an extra header for the generated header
    value PeerConfigKey from "model/types/peer_config_key.h"
                                                 # a hand-written value type: ==, <=>, std::hash,
                                                 # fromString, stringValue (see vyr/value_traits.h)
    enum PolicyActionType : u32 { policyActionUnset = 0, policyActionPermit = 2 }
                                                 # a plain enum in the namespace; text form = number
    enum TristateBool : u32 closed { tristateUnset = 0, tristateFalse = 1, tristateTrue = 2 }
                                                 # the same, taking no number but those listed
    struct LocalAs { asNumber: Kavel::AutonomousSystem; noPrepend: bool }
                                                 # a value struct (also one field a line up to '}'):
                                                 # ==, <=>, std::hash, operator<<, text form
                                                 # "asNumber=65000,noPrepend=true" (a one-field
                                                 # struct: that field's text alone)
    entity Config {                              # an entity named by a Vyr::Name
    entity PeerConfig key PeerConfigKey {        # an entity made from a key; name() = key text
    entity VrfStatusLocal key vrfName: L3::VrfName {   # the same, key also read as vrfName()
      asNumber: Kavel::AutonomousSystem          # value attribute: asNumber(), asNumberIs(v)
      keepaliveTime: double = inf [present=timersPresent]
                                                 # default; present flag shared by several
                                                 # attributes (declared where first named)
      defaultMetric: u32 [present]               # own present flag defaultMetricPresent
      peerGroupAttr: ref PeerConfig              # reference: Ptr<const PeerConfig> (identity)
      owner: ref Config [mutable]                # reference held non-const
      neighborConfig: ordered PeerConfigKey -> PeerConfig
                                                 # entity collection, walked in key order
      listenRange: string -> ListenRange         # entity collection, walked in insertion order
      confedPeer: ordered Kavel::AutonomousSystem -> bool
                                                 # value collection (the value is not an entity)
      method bool grestartReady() const          # extra member, body hand-written in
                                                 # platform/model/<stem>.cpp
    }

Builtin types: u8 u16 u32 u64 i32 i64 bool float double string (Vyr::String8) name
(Vyr::Name). A type name is looked up in the file's namespace, then in each
enclosing one, then as written. Defaults are C++ expressions; `inf` is +infinity.

Generated for an entity T (namespace as declared), deriving Vyr::Entity:
  value x:        V x() const; void xIs(V): equal -> nothing, else store, report
                  the change (Vyr::reportChange) and tell observers onX(); a
                  quiet change (Vyr::changesQuietIs) is stored and reported and
                  tells nobody. Every mutator below does the same.
  present flag p: bool p() const; void pIs(bool); callback onP().
  reference x:    Vyr::Ptr<const U> x() const; void xIs(Vyr::Ptr<const U>); onX().
                  An entity given a reference enters Vyr::referenceHolderIs (its
                  destructor takes it out), so a host can break reference cycles.
  entity coll x:  x(k) const / x(k); xIs(member) (null -> Vyr::RangeException "null
                  ValidPtr"; the same member -> nothing; sets its parent); xIs(k)
                  (creates the member if absent, returns it); xDel(k) (returns it,
                  clears its parent); xDelAll(); xSize(); xColl(); onX(k) per key,
                  onXvyrImmediate() once for xDelAll().
  value coll x:   x(k) (V{} if absent), xContains(k), xIs(k, v), xDel(k), xDelAll(),
                  xSize(), xColl(); callbacks as above.
  T::attrX ids in declaration order, T::NotifieeConst (= T::Notifiee) with an
  empty virtual callback for each of the above, notifier() and a narrowing
  notifierIs(), and vyrCallbacksOf<D>(): which callbacks an observer class D
  overrides, so that a notification walks only the observers that have its
  callback (vyr/entity.h); T::Callback::onX, each callback's id (CallbackId), and
  T::Dispatching<D, Base>, an observer base (Base: NotifieeConst or derived) whose
  every callback calls D::onCallback(id) (per key: onCallback(id, key)) and whose
  vyrCallbacksOf<D>() has the callbacks D::vyrHears(id) names and those D
  overrides, for a class that keeps its callbacks in a table of its own;
  typeInfo()/typeInfoStatic() reflection, registered in
  Vyr::typeRegistry() when the library loads; each attribute's AttrInfo::deliver
  runs its callback (a collection's per key, or the whole-collection one) on
  chosen observers.
Storage: a string attribute is held as a ModelGen::Text (one word; its getter
returns the string), a flag as one bit, and the attributes widest first.
"""

import argparse
import os
import re
import sys

BUILTINS = {
    "u8": "uint8_t",
    "u16": "uint16_t",
    "u32": "uint32_t",
    "u64": "uint64_t",
    "i32": "int32_t",
    "i64": "int64_t",
    "bool": "bool",
    "float": "float",
    "double": "double",
    "string": "Vyr::String8",
    "name": "Vyr::Name",
    "Vyr::String8": "Vyr::String8",
    "Vyr::Name": "Vyr::Name",
}
STRING_TYPES = {"string", "name", "Vyr::String8", "Vyr::Name"}
# Names a generated member may not take: they are Vyr::Entity's own.
RESERVED = {"name", "parent", "parentAttr", "parentIs", "typeInfo", "typeInfoStatic", "fwkType",
            "notify", "key", "notifieeCount", "references", "zeroReferencesIs"}


class ModelError(Exception):
    pass


class Type:
    """A resolved type: builtin, value (hand-written), enum, struct or entity."""

    def __init__(self, kind, qname, cpp, home=None, header=None):
        self.kind = kind  # builtin | value | enum | struct | entity
        self.qname = qname  # model text, e.g. "u32" or "Routing::Bgp::PeerConfigKey"
        self.cpp = cpp
        self.home = home  # stem of the declaring file
        self.header = header  # for hand-written values
        self.decl = None  # Struct or Entity

    @property
    def scalar(self):
        return self.kind == "enum" or (self.kind == "builtin" and self.qname not in STRING_TYPES)

    @property
    def is_string(self):
        return self.kind == "builtin" and self.qname in STRING_TYPES

    def param(self):
        return self.cpp if self.scalar else "const %s&" % self.cpp


class Field:
    def __init__(self, name, type_text, default, line):
        self.name, self.type_text, self.default, self.line = name, type_text, default, line
        self.type = None


class Struct:
    def __init__(self, name, line):
        self.name, self.line, self.fields = name, line, []


class Enum:
    def __init__(self, name, base, items, line, closed=False):
        self.name, self.base, self.items, self.line, self.closed = name, base, items, line, closed


class Attr:
    """One member of an entity; kind: value | present | ref | ecoll | vcoll."""

    def __init__(self, kind, name, line):
        self.kind, self.name, self.line = kind, name, line
        self.type_text = self.key_text = None
        self.type = self.key = None
        self.default = None
        self.present = None  # name of the present flag guarding a value
        self.mutable = False
        self.ordered = False


class Entity:
    def __init__(self, name, key_name, key_text, line):
        self.name, self.key_name, self.key_text, self.line = name, key_name, key_text, line
        self.key = None
        self.attrs = []
        self.methods = []


class ModelFile:
    def __init__(self, path):
        self.path = path
        self.stem = os.path.splitext(os.path.basename(path))[0]
        self.namespace = None
        self.includes = []
        self.values = []  # (name, header, line)
        self.enums = []
        self.structs = []
        self.entities = []

    def err(self, line, text):
        return ModelError("%s:%d: %s" % (self.path, line, text))


def cap(name):
    return name[0].upper() + name[1:]


def strip_comment(text):
    out, quoted = [], False
    for ch in text:
        if ch == '"':
            quoted = not quoted
        if ch == "#" and not quoted:
            break
        out.append(ch)
    return "".join(out).strip()


IDENT = r"[A-Za-z_]\w*"
QNAME = r"[A-Za-z_][\w:]*"
RE_NAMESPACE = re.compile(r"^namespace\s+(%s)$" % QNAME)
RE_INCLUDE = re.compile(r'^include\s+"([^"]+)"$')
RE_VALUE = re.compile(r'^value\s+(%s)\s+from\s+"([^"]+)"$' % IDENT)
RE_ENUM = re.compile(r"^enum\s+(%s)\s*:\s*(u8|u16|u32)\s*(closed\s*)?\{(.*)$" % IDENT)
RE_STRUCT = re.compile(r"^struct\s+(%s)\s*\{(.*)$" % IDENT)
RE_ENTITY = re.compile(r"^entity\s+(%s)(?:\s+key\s+(?:(%s)\s*:\s*)?(%s))?\s*\{(.*)$" % (IDENT, IDENT, QNAME))
RE_MEMBER = re.compile(r"^(%s)\s*:\s*(.+)$" % IDENT)
RE_ENUM_ITEM = re.compile(r"^(%s)\s*=\s*(-?\w+)$" % IDENT)


def parse_file(path):
    mf = ModelFile(path)
    with open(path, encoding="utf-8") as f:
        lines = [(i + 1, strip_comment(l)) for i, l in enumerate(f)]
    lines = [(n, l) for n, l in lines if l]
    i = 0

    def block(rest, n):
        """Collects the body of a { ... } block that opened with `rest`."""
        nonlocal i
        body = []
        text = rest
        while True:
            if "}" in text:
                inner, after = text.split("}", 1)
                if after.strip():
                    raise mf.err(n, "text after '}'")
                if inner.strip():
                    body.append((n, inner.strip()))
                return body
            if text.strip():
                body.append((n, text.strip()))
            if i >= len(lines):
                raise mf.err(n, "missing '}'")
            n, text = lines[i]
            i += 1

    while i < len(lines):
        n, text = lines[i]
        i += 1
        if mf.namespace is None:
            m = RE_NAMESPACE.match(text)
            if not m:
                raise mf.err(n, "the first line must be 'namespace NAME'")
            mf.namespace = m.group(1)
            continue
        m = RE_INCLUDE.match(text)
        if m:
            mf.includes.append(m.group(1))
            continue
        m = RE_VALUE.match(text)
        if m:
            mf.values.append((m.group(1), m.group(2), n))
            continue
        m = RE_ENUM.match(text)
        if m:
            items = []
            for bn, btext in block(m.group(4), n):
                for part in btext.split(","):
                    part = part.strip()
                    if not part:
                        continue
                    im = RE_ENUM_ITEM.match(part)
                    if not im:
                        raise mf.err(bn, "enumerator must read 'name = number': %r" % part)
                    items.append((im.group(1), im.group(2)))
            mf.enums.append(Enum(m.group(1), m.group(2), items, n, bool(m.group(3))))
            continue
        m = RE_STRUCT.match(text)
        if m:
            st = Struct(m.group(1), n)
            for bn, btext in block(m.group(2), n):
                for part in btext.split(";"):
                    part = part.strip()
                    if not part:
                        continue
                    name, type_text, default, opts = parse_member(mf, bn, part)
                    if opts:
                        raise mf.err(bn, "struct fields take no options")
                    st.fields.append(Field(name, type_text, default, bn))
            if not st.fields:
                raise mf.err(n, "struct %s has no fields" % st.name)
            mf.structs.append(st)
            continue
        m = RE_ENTITY.match(text)
        if m:
            ent = Entity(m.group(1), m.group(2), m.group(3), n)
            for bn, btext in block(m.group(4), n):
                parse_entity_line(mf, ent, bn, btext)
            mf.entities.append(ent)
            continue
        raise mf.err(n, "cannot read %r" % text)
    if mf.namespace is None:
        raise mf.err(1, "empty declaration file")
    return mf


def parse_member(mf, n, text):
    m = RE_MEMBER.match(text)
    if not m:
        raise mf.err(n, "expected 'name: type': %r" % text)
    name, rest = m.group(1), m.group(2).strip()
    opts = []
    om = re.search(r"\[([^\]]*)\]$", rest)
    if om:
        opts = [o.strip() for o in om.group(1).split(",") if o.strip()]
        rest = rest[: om.start()].strip()
    default = None
    if "=" in rest:
        rest, default = [s.strip() for s in rest.split("=", 1)]
    return name, rest, default, opts


def parse_entity_line(mf, ent, n, text):
    if text.startswith("method "):
        decl = text[len("method "):].strip().rstrip(";")
        ent.methods.append(decl)
        return
    name, rest, default, opts = parse_member(mf, n, text)
    if name in RESERVED or (ent.key_name and name == ent.key_name):
        raise mf.err(n, "'%s' is taken by the entity itself" % name)
    cm = re.match(r"^(ordered\s+)?(%s)\s*->\s*(%s)$" % (QNAME, QNAME), rest)
    rm = re.match(r"^ref\s+(%s)$" % QNAME, rest)
    if cm:
        a = Attr("coll", name, n)
        a.ordered = bool(cm.group(1))
        a.key_text, a.type_text = cm.group(2), cm.group(3)
        if default is not None:
            raise mf.err(n, "a collection takes no default")
    elif rm:
        a = Attr("ref", name, n)
        a.type_text = rm.group(1)
        if default is not None:
            raise mf.err(n, "a reference takes no default")
    else:
        a = Attr("value", name, n)
        a.type_text = rest
        a.default = default
    for o in opts:
        if o == "mutable" and a.kind == "ref":
            a.mutable = True
        elif o == "present" and a.kind == "value":
            a.present = name + "Present"
        elif o.startswith("present=") and a.kind == "value":
            a.present = o.split("=", 1)[1].strip()
        else:
            raise mf.err(n, "option %r does not apply here" % o)
    ent.attrs.append(a)
    if a.present and not any(x.kind == "present" and x.name == a.present for x in ent.attrs):
        if not re.match("^%s$" % IDENT, a.present):
            raise mf.err(n, "bad present flag name %r" % a.present)
        ent.attrs.append(Attr("present", a.present, n))


class Model:
    def __init__(self, files):
        self.files = files
        self.types = {}
        for b, cpp in BUILTINS.items():
            self.types[b] = Type("builtin", b, cpp)
        for mf in files:
            ns = mf.namespace
            for name, header, line in mf.values:
                self.add(mf, line, Type("value", ns + "::" + name, ns + "::" + name, mf.stem, header))
            for e in mf.enums:
                t = Type("enum", ns + "::" + e.name, ns + "::" + e.name, mf.stem)
                t.decl_base = e.base
                self.add(mf, e.line, t)
            for s in mf.structs:
                t = Type("struct", ns + "::" + s.name, ns + "::" + s.name, mf.stem)
                t.decl = s
                self.add(mf, s.line, t)
            for e in mf.entities:
                t = Type("entity", ns + "::" + e.name, ns + "::" + e.name, mf.stem)
                t.decl = e
                self.add(mf, e.line, t)
        for mf in files:
            for s in mf.structs:
                for f in s.fields:
                    f.type = self.value_type(mf, f.line, f.type_text)
            for e in mf.entities:
                if e.key_text:
                    e.key = self.value_type(mf, e.line, e.key_text)
                seen = set()
                for a in e.attrs:
                    for member in member_names(a):
                        if member in seen:
                            raise mf.err(a.line, "'%s' is declared twice in %s" % (member, e.name))
                        seen.add(member)
                    if a.kind == "value":
                        a.type = self.value_type(mf, a.line, a.type_text)
                    elif a.kind == "present":
                        a.type = self.types["bool"]
                    elif a.kind == "ref":
                        a.type = self.resolve(mf, a.line, a.type_text)
                        if a.type.kind != "entity":
                            raise mf.err(a.line, "%s is not an entity" % a.type_text)
                    else:
                        a.key = self.value_type(mf, a.line, a.key_text)
                        a.type = self.resolve(mf, a.line, a.type_text)
                        a.kind = "ecoll" if a.type.kind == "entity" else "vcoll"

    def add(self, mf, line, t):
        if t.qname in self.types:
            raise mf.err(line, "%s is declared twice" % t.qname)
        self.types[t.qname] = t

    def resolve(self, mf, line, text):
        if text in BUILTINS:
            return self.types[text]
        parts = mf.namespace.split("::")
        for i in range(len(parts), 0, -1):
            q = "::".join(parts[:i]) + "::" + text
            if q in self.types:
                return self.types[q]
        if text in self.types:
            return self.types[text]
        raise mf.err(line, "unknown type %s" % text)

    def value_type(self, mf, line, text):
        t = self.resolve(mf, line, text)
        if t.kind == "entity":
            raise mf.err(line, "%s is an entity; use 'ref %s' or a collection" % (text, text))
        return t


# An entity of many attributes is spread over sources of about RUN_WEIGHT
# attributes each (a collection weighs COLL_WEIGHT), so that the model compiles
# on several cores at once instead of in one long step.
RUN_WEIGHT = 24
COLL_WEIGHT = 3


def attr_weight(a):
    return COLL_WEIGHT if a.kind in ("ecoll", "vcoll") else 1


def attr_runs(e):
    """The entity's attributes in consecutive runs of about equal weight; one run if it is light."""
    total = sum(attr_weight(a) for a in e.attrs)
    count = max(1, -(-total // RUN_WEIGHT))
    runs, run, weight = [], [], 0
    for a in e.attrs:
        run.append(a)
        weight += attr_weight(a)
        if len(runs) < count - 1 and weight * count >= total * (len(runs) + 1):
            runs.append(run)
            run = []
    if run or not runs:
        runs.append(run)
    return runs


def run_source(mf, e, k):
    return "%s_%s_%s.cpp" % (mf.stem, e.name, k)


def run_function(e, k):
    return "%sAttrs%d" % (e.name, k)


def outputs(mf):
    """(file name, text maker) of every file written for declaration file `mf`."""
    files = [(mf.stem + ".h", emit_header), (mf.stem + ".cpp", emit_source)]
    for e in mf.entities:
        runs = attr_runs(e)
        if len(runs) > 1:
            for k in range(1, len(runs) + 1):
                files.append((run_source(mf, e, k), lambda model, mf, e=e, k=k: emit_run_source(model, mf, e, k)))
    return files


def member_names(a):
    """The C++ member functions an attribute declares (to catch clashes)."""
    if a.kind in ("value", "present", "ref"):
        return [a.name, a.name + "Is"]
    return [a.name, a.name + "Is", a.name + "Del", a.name + "DelAll", a.name + "Size", a.name + "Coll",
            a.name + "Contains"]


def cpp_default(t, default):
    if default is None:
        return "{}"
    if default == "inf":
        return "{std::numeric_limits<%s>::infinity()}" % t.cpp
    if t.kind == "enum" and re.match(r"^-?\d", default):
        return "{static_cast<%s>(%s)}" % (t.cpp, default)
    return "{%s}" % default


def cstr(s):
    return '"%s"' % s.replace("\\", "\\\\").replace('"', '\\"')


def traits(t):
    return "Vyr::ValueTraits<%s>" % t.cpp


class Writer:
    def __init__(self):
        self.out = []

    def __call__(self, text=""):
        self.out.extend(text.split("\n") if text else [""])

    def text(self):
        return "\n".join(self.out) + "\n"


def coll_container(a):
    return "Vyr::%s<%s, %s>" % ("RbTreeMap" if a.ordered else "HashMap", a.key.cpp, member_cpp(a))


def member_cpp(a):
    return "Vyr::Ptr<%s>" % a.type.cpp if a.kind == "ecoll" else a.type.cpp


def key_of_member(a, expr):
    """C++ expression giving the collection key of member `expr`."""
    u = a.type.decl
    if u.key is not None and u.key.qname == a.key.qname:
        return "%s->key()" % expr
    if a.key.is_string:
        return "%s->name()" % expr
    return "%s::parse(%s->name())" % (traits(a.key), expr)


def ctor_arg_from_key(a, k):
    """C++ expression that makes the member's constructor argument from key `k`."""
    u = a.type.decl
    if u.key is not None:
        if u.key.qname == a.key.qname:
            return k
        return "%s::parse(%s::format(%s))" % (traits(u.key), traits(a.key), k)
    if a.key.is_string:
        return k
    return "%s::format(%s)" % (traits(a.key), k)


def callbacks(a):
    """(declaration, call) of each observer callback of attribute `a`."""
    if a.kind in ("value", "present", "ref"):
        return [("void on%s()" % cap(a.name), "on%s()" % cap(a.name))]
    return [("void on%s(const %s&)" % (cap(a.name), a.key.cpp), "on%s(key)" % cap(a.name)),
            ("void on%svyrImmediate()" % cap(a.name), "on%svyrImmediate()" % cap(a.name))]


def emit_header(model, mf):
    w = Writer()
    ns = mf.namespace
    w("// Generated by platform/model/gen/modelgen.py from %s.model; do not edit." % mf.stem)
    w("#pragma once")
    w()
    for h in ["cstddef", "cstdint", "limits", "ostream", "string"]:
        w("#include <%s>" % h)
    w()
    includes = ["vyr/collections.h", "vyr/entity.h", "vyr/reflect.h", "vyr/value_traits.h",
                "model/types/model_support.h"]
    deps, foreign = set(), {}
    for _, header, _ in mf.values:
        includes.append(header)
    includes.extend(mf.includes)

    def need(t):
        if t.home and t.home != mf.stem:
            if t.kind == "entity":
                foreign.setdefault(t.qname.rsplit("::", 1)[0], set()).add(t.qname.rsplit("::", 1)[1])
            else:
                deps.add(t.home)

    for s in mf.structs:
        for f in s.fields:
            need(f.type)
    for e in mf.entities:
        if e.key:
            need(e.key)
        for a in e.attrs:
            need(a.type)
            if a.key:
                need(a.key)
    includes.extend("model/%s.h" % d for d in sorted(deps))
    seen = set()
    for h in includes:
        if h not in seen:
            seen.add(h)
            w('#include "%s"' % h)
    w()
    for fns in sorted(foreign):
        w("namespace %s {" % fns)
        for c in sorted(foreign[fns]):
            w("class %s;" % c)
        w("}  // namespace %s" % fns)
        w()

    w("namespace %s {" % ns)
    w()
    for e in mf.enums:
        base = {"u8": "uint8_t", "u16": "uint16_t", "u32": "uint32_t"}[e.base]
        items = ", ".join("%s = %s" % it for it in e.items)
        w("enum %s : %s { %s };" % (e.name, base, items) if items else "enum %s : %s {};" % (e.name, base))
        if e.closed:
            # Vyr::ValueTraits finds it by argument-dependent lookup and refuses other numbers.
            values = ", ".join('{%s, "%s"}' % (v, k) for k, v in e.items)
            w("inline const Vyr::EnumValues& vyrEnumValues(%s) {" % e.name)
            w('  static const Vyr::EnumValues values{"%s::%s", {%s}};' % (ns, e.name, values))
            w("  return values;")
            w("}")
    if mf.enums:
        w()
    for s in mf.structs:
        w("struct %s {" % s.name)
        for f in s.fields:
            w("  %s %s%s;" % (f.type.cpp, f.name, cpp_default(f.type, f.default)))
        w()
        w("  bool operator==(const %s&) const = default;" % s.name)
        w("  auto operator<=>(const %s&) const = default;" % s.name)
        w("  std::string stringValue() const;")
        w("  static %s fromString(const std::string& text);" % s.name)
        w("};")
        w("std::ostream& operator<<(std::ostream& os, const %s& v);" % s.name)
        w()
    if mf.structs:
        w("}  // namespace %s" % ns)
        w()
        for s in mf.structs:
            q = ns + "::" + s.name
            w("template <>")
            w("struct std::hash<%s> {" % q)
            w("  std::size_t operator()(const %s& v) const noexcept {" % q)
            w("    std::size_t h = 0;")
            for f in s.fields:
                w("    h = ModelGen::hashMix(h, std::hash<%s>{}(v.%s));" % (f.type.cpp, f.name))
            w("    return h;")
            w("  }")
            w("};")
        w()
        w("namespace %s {" % ns)
        w()
    for e in mf.entities:
        w("class %s;" % e.name)
    if mf.entities:
        w()
    for e in mf.entities:
        emit_class(w, mf, e)
    w("}  // namespace %s" % ns)
    return w.text()


# Storage of an entity's attributes: the widest first, so that no padding is
# left between them, and the flags as single bits at the end. Within a width
# they keep their declaration order (references and collections among them).
WIDTH = {"u64": 8, "i64": 8, "double": 8, "u32": 4, "i32": 4, "float": 4, "u16": 2, "u8": 1}
ENUM_WIDTH = {"u8": 1, "u16": 2, "u32": 4}


def storage_rank(a):
    """0: a word (pointers, strings, 8-byte numbers); 1: a value of another
    type, whose alignment the generator does not know; then 4, 2 and 1 byte
    wide; last the flags."""
    if a.kind not in ("value", "present"):
        return 0
    t = a.type
    if t.qname == "bool":
        return 6
    if t.is_string:
        return 0
    if t.kind == "builtin":
        return {8: 0, 4: 2, 2: 3, 1: 4}[WIDTH[t.qname]]
    if t.kind == "enum":
        return {4: 2, 2: 3, 1: 4}[ENUM_WIDTH[t.decl_base]]
    return 1


def storage_order(e):
    return sorted(e.attrs, key=storage_rank)  # stable: declaration order within a rank


def emit_class(w, mf, e):
    w("class %s : public Vyr::Entity {" % e.name)
    w(" public:")
    w("  class NotifieeConst;")
    w("  using Notifiee = NotifieeConst;")
    for a in e.attrs:
        if a.kind in ("ecoll", "vcoll"):
            w("  using %sColl = %s;" % (cap(a.name), coll_container(a)))
    w()
    for i, a in enumerate(e.attrs):
        w("  static constexpr Vyr::AttributeId attr%s = %d;" % (cap(a.name), i))
    if e.attrs:
        w()
    emit_callback_ids(w, e)
    if e.key:
        w("  using Key = %s;" % e.key.cpp)
        w("  explicit %s(const Key& key);" % e.name)
    else:
        w("  explicit %s(const Vyr::Name& name = Vyr::Name());" % e.name)
    w("  ~%s() override;" % e.name)
    w()
    w("  static const Vyr::TypeInfo* typeInfoStatic();")
    w("  const Vyr::TypeInfo* typeInfo() const override { return typeInfoStatic(); }")
    if e.key:
        w("  const Key& key() const { return key_; }")
        if e.key_name:
            w("  const Key& %s() const { return key_; }" % e.key_name)
    for a in e.attrs:
        w()
        n, C = a.name, cap(a.name)
        if a.kind in ("value", "present"):
            w("  %s %s() const { return %s_; }" % (a.type.cpp, n, n))
            w("  void %sIs(%s v);" % (n, a.type.param()))
        elif a.kind == "ref":
            u = a.type.cpp if a.mutable else "const " + a.type.cpp
            w("  Vyr::Ptr<%s> %s() const;" % (u, n))
            w("  void %sIs(Vyr::Ptr<%s> v);" % (n, u))
        elif a.kind == "ecoll":
            k, u = a.key.cpp, a.type.cpp
            w("  Vyr::Ptr<const %s> %s(const %s& key) const;" % (u, n, k))
            w("  Vyr::Ptr<%s> %s(const %s& key);" % (u, n, k))
            w("  void %sIs(const Vyr::Ptr<%s>& member);" % (n, u))
            w("  Vyr::Ptr<%s> %sIs(const %s& key);" % (u, n, k))
            w("  Vyr::Ptr<%s> %sDel(const %s& key);" % (u, n, k))
            w("  void %sDelAll();" % n)
            w("  std::size_t %sSize() const { return %s_.size(); }" % (n, n))
            w("  const %sColl& %sColl() const { return %s_; }" % (C, n, n))
        else:
            k, v = a.key.cpp, a.type.cpp
            w("  %s %s(const %s& key) const;" % (v, n, k))
            w("  bool %sContains(const %s& key) const { return %s_.contains(key); }" % (n, k, n))
            w("  void %sIs(const %s& key, %s value);" % (n, k, a.type.param()))
            w("  void %sDel(const %s& key);" % (n, k))
            w("  void %sDelAll();" % n)
            w("  std::size_t %sSize() const { return %s_.size(); }" % (n, n))
            w("  const %sColl& %sColl() const { return %s_; }" % (C, n, n))
    if e.methods:
        w()
        w("  // Hand-written in platform/model/%s.cpp." % mf.stem)
        for m in e.methods:
            w("  %s;" % m)
    w()
    w(" private:")
    if e.key:
        w("  Key key_;")
    for a in storage_order(e):
        if a.kind in ("value", "present"):
            if a.type.is_string:
                w("  ModelGen::Text %s_%s;" % (a.name, cpp_default(a.type, a.default)))
            elif a.type.qname == "bool":
                w("  bool %s_ : 1 %s;" % (a.name, cpp_default(a.type, a.default)))
            else:
                w("  %s %s_%s;" % (a.type.cpp, a.name, cpp_default(a.type, a.default)))
        elif a.kind == "ref":
            w("  Vyr::Ptr<%s%s> %s_;" % ("" if a.mutable else "const ", a.type.cpp, a.name))
        else:
            w("  %sColl %s_;" % (cap(a.name), a.name))
    w("};")
    w()
    w("// Observer of a %s: one empty callback per attribute, present flag and" % e.name)
    w("// collection (per key, and once for the whole collection).")
    w("class %s::NotifieeConst : public Vyr::NotifieeBase {" % e.name)
    w(" public:")
    w("  Vyr::Ptr<const %s> notifier() const { return dynamic_cast<const %s*>(notifierEntity()); }" % (e.name, e.name))
    w("  // Binds to `notifier` if it is a %s, else to null; the same one: nothing." % e.name)
    w("  virtual void notifierIs(const Vyr::Ptr<const Vyr::PtrInterface>& notifier) {")
    w("    notifierBaseIs(Vyr::ptr_cast<const %s>(notifier));" % e.name)
    w("  }")
    for a in e.attrs:
        for decl, _ in callbacks(a):
            w("  virtual %s {}" % decl)
    w()
    w("  // Which of these class D has, by callback id (vyr/entity.h).")
    w("  template <class D>")
    w("  static const Vyr::CallbackSet& vyrCallbacksOf() {")
    w("    static const Vyr::CallbackSet set{")
    for a in e.attrs:
        names = [call.split("(")[0] for _, call in callbacks(a)]
        has = ["VYR_HAS_CALLBACK(D, NotifieeConst, %s)" % c for c in names]
        if len(has) == 1:
            has.append("false")
        w("        %s," % ", ".join(has))
    w("    };")
    w("    return set;")
    w("  }")
    w("};")
    w()
    emit_dispatching(w, e)


def callback_names(a):
    """The names of attribute `a`'s callbacks, each with its id expression."""
    C = cap(a.name)
    if a.kind in ("value", "present", "ref"):
        return [("on%s" % C, "Vyr::callbackOf(attr%s)" % C)]
    return [("on%s" % C, "Vyr::callbackOf(attr%s)" % C),
            ("on%svyrImmediate" % C, "Vyr::wholeCallbackOf(attr%s)" % C)]


def emit_callback_ids(w, e):
    w("  // The callbacks of a NotifieeConst by id, named as the callbacks are.")
    w("  struct Callback {")
    for a in e.attrs:
        for name, expr in callback_names(a):
            w("    static constexpr Vyr::CallbackId %s = %s;" % (name, expr))
    w("    // One past the last id.")
    w("    static constexpr Vyr::CallbackId count = %d;" % (2 * len(e.attrs)))
    w("  };")
    w("  template <class D, class Base = NotifieeConst>")
    w("  class Dispatching;")
    w()


def emit_dispatching(w, e):
    """T::Dispatching<D, Base>: every callback of T's observer handed to D by its
    id, and the callbacks D hears taken from D's own answer."""
    w("// An observer base for a class D that keeps its callbacks in a table: every")
    w("// callback calls D's onCallback(id) (a collection's per-key one")
    w("// onCallback(id, key)), and D hears the callbacks for which D::vyrHears(id)")
    w("// is true, and those it overrides itself. Base is NotifieeConst or a class")
    w("// derived from it; its constructors are D's base's.")
    w("template <class D, class Base>")
    w("class %s::Dispatching : public Base {" % e.name)
    w("  static_assert(std::is_base_of_v<NotifieeConst, Base>);")
    w()
    w(" public:")
    w("  using Base::Base;")
    w("  using Callback = %s::Callback;" % e.name)
    w()
    for a in e.attrs:
        C = cap(a.name)
        if a.kind in ("value", "present", "ref"):
            w("  void on%s() override { static_cast<D&>(*this).onCallback(Callback::on%s); }" % (C, C))
        else:
            w("  void on%s(const %s& key) override {" % (C, a.key.cpp))
            w("    static_cast<D&>(*this).onCallback(Callback::on%s, key);" % C)
            w("  }")
            w("  void on%svyrImmediate() override {" % C)
            w("    static_cast<D&>(*this).onCallback(Callback::on%svyrImmediate);" % C)
            w("  }")
    w()
    w("  template <class X>")
    w("  static const Vyr::CallbackSet& vyrCallbacksOf() {")
    w("    static const Vyr::CallbackSet set{")
    for a in e.attrs:
        has = ["X::vyrHears(Callback::%s) || VYR_HAS_CALLBACK(X, Dispatching, %s)" % (n, n)
               for n, _ in callback_names(a)]
        if len(has) == 1:
            has.append("false")
        w("        %s," % ", ".join(has))
    w("    };")
    w("    return set;")
    w("  }")
    w("};")
    w()


def emit_source(model, mf):
    """DIR/<stem>.cpp: the structs, the entities of one run whole, the rest of the
    split ones (constructor, destructor, type info) and the registration."""
    w = Writer()
    ns = mf.namespace
    w("// Generated by platform/model/gen/modelgen.py from %s.model; do not edit." % mf.stem)
    emit_source_includes(w, mf, [a for e in mf.entities for a in e.attrs])
    w("namespace %s {" % ns)
    w()
    split = [e for e in mf.entities if len(attr_runs(e)) > 1]
    if split:
        w("namespace ModelGenParts {")
        for e in split:
            runs = attr_runs(e)
            w("// Each adds a run of %s's attributes to its type info (model/%s)." % (e.name, run_source(mf, e, "<k>")))
            for k in range(1, len(runs) + 1):
                w("void %s(Vyr::TypeInfo& t);" % run_function(e, k))
        w("}  // namespace ModelGenParts")
        w()
    for s in mf.structs:
        emit_struct_source(w, ns, s)
    for e in mf.entities:
        emit_entity_lifetime(w, e)
        if e in split:
            emit_type_info(w, ns + "::" + e.name, e, len(attr_runs(e)))
        else:
            emit_attr_sources(w, e, e.attrs)
            emit_type_info(w, ns + "::" + e.name, e)
    w("namespace {")
    w("[[maybe_unused]] const bool registered = [] {")
    for e in mf.entities:
        w("  Vyr::typeRegistry().typeIs(%s::typeInfoStatic());" % e.name)
    w("  return true;")
    w("}();")
    w("}  // namespace")
    w()
    w("}  // namespace %s" % ns)
    return w.text()


def emit_run_source(model, mf, e, k):
    """DIR/<stem>_<Entity>_<k>.cpp: the members of run k of a split entity and
    the function that adds their type info."""
    runs = attr_runs(e)
    attrs = runs[k - 1]
    w = Writer()
    ns = mf.namespace
    w("// Generated by platform/model/gen/modelgen.py from %s.model (%s, attributes %d of %d); do not edit."
      % (mf.stem, e.name, k, len(runs)))
    emit_source_includes(w, mf, attrs)
    w("namespace %s {" % ns)
    w()
    emit_attr_sources(w, e, attrs)
    w("namespace ModelGenParts {")
    w()
    w("void %s(Vyr::TypeInfo& t) {" % run_function(e, k))
    w("  using Self = %s;" % e.name)
    w("  static constexpr const char* type = %s;" % cstr(ns + "::" + e.name))
    for a in attrs:
        emit_attr_info(w, a, "  ")
    w("}")
    w()
    w("}  // namespace ModelGenParts")
    w()
    w("}  // namespace %s" % ns)
    return w.text()


def emit_source_includes(w, mf, attrs):
    w('#include "model/%s.h"' % mf.stem)
    w()
    w("#include <utility>")
    w("#include <vector>")
    w()
    homes = sorted({a.type.home for a in attrs if a.type.kind == "entity" and a.type.home != mf.stem})
    for h in homes:
        w('#include "model/%s.h"' % h)
    if homes:
        w()


def emit_struct_source(w, ns, s):
    q = ns + "::" + s.name
    w("std::string %s::stringValue() const {" % s.name)
    if len(s.fields) == 1:
        f = s.fields[0]
        w("  return %s::format(%s);" % (traits(f.type), f.name))
    else:
        parts = " + \",\" + ".join('"%s=" + ModelGen::escapeField(%s::format(%s))' % (f.name, traits(f.type), f.name)
                                   for f in s.fields)
        w("  return %s;" % parts)
    w("}")
    w()
    w("%s %s::fromString(const std::string& text) {" % (s.name, s.name))
    w("  %s v;" % s.name)
    if len(s.fields) == 1:
        f = s.fields[0]
        w("  v.%s = %s::parse(text);" % (f.name, traits(f.type)))
    else:
        fields = cstr(", ".join(f.name for f in s.fields))
        w("  for (const auto& [field, value] : ModelGen::splitFields(text, %s, %s)) {" % (cstr(q), fields))
        first = True
        for f in s.fields:
            w("    %sif (field == %s)" % ("" if first else "else ", cstr(f.name)))
            w("      v.%s = %s::parse(value);" % (f.name, traits(f.type)))
            first = False
        w("    else")
        w("      ModelGen::throwUnknownField(field, %s, text, %s);" % (cstr(q), fields))
        w("  }")
    w("  return v;")
    w("}")
    w()
    w("std::ostream& operator<<(std::ostream& os, const %s& v) { return os << v.stringValue(); }" % s.name)
    w()


def emit_entity_lifetime(w, e):
    T = e.name
    if e.key:
        w("%s::%s(const Key& key) : Vyr::Entity(Vyr::ValueTraits<Key>::format(key)), key_(key) {}" % (T, T))
    else:
        w("%s::%s(const Vyr::Name& name) : Vyr::Entity(name) {}" % (T, T))
    w()
    ecolls = [a for a in e.attrs if a.kind == "ecoll"]
    refs = [a for a in e.attrs if a.kind == "ref"]
    if ecolls or refs:
        w("%s::~%s() {" % (T, T))
        if refs:
            w("  Vyr::referenceHolderDel(this);")
        if ecolls:
            w("  // Members may outlive their collection; none keeps a parent that is gone.")
        for a in ecolls:
            w("  for (auto& [key, member] : %s_)" % a.name)
            w("    if (member->parent() == this) member->parentIs(nullptr);")
        w("}")
    else:
        w("%s::~%s() = default;" % (T, T))
    w()


def emit_attr_sources(w, e, attrs):
    T = e.name
    for a in attrs:
        n, C = a.name, cap(a.name)
        notify = "notify<NotifieeConst>(attr%s, Vyr::callbackOf(attr%s), [](NotifieeConst& n) { n.on%s(); });" % (C, C, C)
        if a.kind in ("value", "present"):
            w("void %s::%sIs(%s v) {" % (T, n, a.type.param()))
            w("  if (ModelGen::same(%s_, v)) return;" % n)
            w("  %s_ = v;" % n)
            w("  if (Vyr::changesWatched() && !ModelGen::reportValue(this, %s, %s::format(%s_))) return;" % (cstr(n), traits(a.type), n))
            w("  " + notify)
            w("}")
            w()
        elif a.kind == "ref":
            u = a.type.cpp if a.mutable else "const " + a.type.cpp
            w("Vyr::Ptr<%s> %s::%s() const { return %s_; }" % (u, T, n, n))
            w()
            w("void %s::%sIs(Vyr::Ptr<%s> v) {" % (T, n, u))
            w("  if (%s_ == v) return;" % n)
            w("  %s_ = std::move(v);" % n)
            w("  if (%s_) Vyr::referenceHolderIs(this);" % n)
            w("  if (Vyr::changesWatched() && !ModelGen::reportRef(this, %s, %s_.ptr())) return;" % (cstr(n), n))
            w("  " + notify)
            w("}")
            w()
        elif a.kind == "ecoll":
            emit_ecoll_source(w, T, a)
        else:
            emit_vcoll_source(w, T, a)


def emit_ecoll_source(w, T, a):
    n, C, k, u = a.name, cap(a.name), a.key.cpp, a.type.cpp
    kt = traits(a.key)
    keyed_notify = ("notify<NotifieeConst>(attr%s, Vyr::callbackOf(attr%s), [&key](NotifieeConst& n) { n.on%s(key); });"
                    % (C, C, C))
    w("Vyr::Ptr<const %s> %s::%s(const %s& key) const {" % (u, T, n, k))
    w("  const Vyr::Ptr<%s>* member = %s_.find(key);" % (u, n))
    w("  return member ? Vyr::Ptr<const %s>(*member) : nullptr;" % u)
    w("}")
    w()
    w("Vyr::Ptr<%s> %s::%s(const %s& key) {" % (u, T, n, k))
    w("  Vyr::Ptr<%s>* member = %s_.find(key);" % (u, n))
    w("  return member ? *member : nullptr;")
    w("}")
    w()
    w("void %s::%sIs(const Vyr::Ptr<%s>& member) {" % (T, n, u))
    w('  if (!member) throw Vyr::RangeException("null ValidPtr");')
    w("  const %s key = %s;" % (k, key_of_member(a, "member")))
    w("  Vyr::Ptr<%s> old;" % u)
    w("  if (const Vyr::Ptr<%s>* current = %s_.find(key)) {" % (u, n))
    w("    if (*current == member) return;")
    w("    old = *current;")
    w("  }")
    w("  %s_.insertOrAssign(key, member);" % n)
    w("  if (old && old->parent() == this) old->parentIs(nullptr);")
    w("  member->parentIs(this, %s);" % cstr(n))
    w("  if (Vyr::changesWatched() && !ModelGen::reportMember(this, %s, %s::format(key), member->name())) return;" % (cstr(n), kt))
    w("  " + keyed_notify)
    w("}")
    w()
    w("Vyr::Ptr<%s> %s::%sIs(const %s& key) {" % (u, T, n, k))
    w("  if (const Vyr::Ptr<%s>* current = %s_.find(key)) return *current;" % (u, n))
    w("  Vyr::Ptr<%s> member = Vyr::make<%s>(%s);" % (u, u, ctor_arg_from_key(a, "key")))
    w("  %sIs(member);" % n)
    w("  return member;")
    w("}")
    w()
    w("Vyr::Ptr<%s> %s::%sDel(const %s& k) {" % (u, T, n, k))
    w("  const Vyr::Ptr<%s>* current = %s_.find(k);" % (u, n))
    w("  if (!current) return nullptr;")
    w("  const %s key = k;  // `k` may live in the entry that goes" % k)
    w("  Vyr::Ptr<%s> member = *current;" % u)
    w("  %s_.erase(key);" % n)
    w("  if (member->parent() == this) member->parentIs(nullptr);")
    w("  if (Vyr::changesWatched() && !ModelGen::reportErase(this, %s, %s::format(key))) return member;" % (cstr(n), kt))
    w("  " + keyed_notify)
    w("  return member;")
    w("}")
    w()
    w("void %s::%sDelAll() {" % (T, n))
    w("  if (%s_.empty()) return;" % n)
    w("  std::vector<std::pair<%s, Vyr::Ptr<%s>>> gone(%s_.begin(), %s_.end());" % (k, u, n, n))
    w("  %s_.clear();" % n)
    w("  for (auto& [key, member] : gone) {")
    w("    if (member->parent() == this) member->parentIs(nullptr);")
    w("    if (Vyr::changesWatched()) ModelGen::reportErase(this, %s, %s::format(key));" % (cstr(n), kt))
    w("  }")
    w("  if (Vyr::changesQuiet()) return;")
    w("  notify<NotifieeConst>(attr%s, Vyr::wholeCallbackOf(attr%s), [](NotifieeConst& n) { n.on%svyrImmediate(); });"
      % (C, C, C))
    w("}")
    w()


def emit_vcoll_source(w, T, a):
    n, C, k, v = a.name, cap(a.name), a.key.cpp, a.type.cpp
    kt = traits(a.key)
    keyed_notify = ("notify<NotifieeConst>(attr%s, Vyr::callbackOf(attr%s), [&key](NotifieeConst& n) { n.on%s(key); });"
                    % (C, C, C))
    w("%s %s::%s(const %s& key) const {" % (v, T, n, k))
    w("  const %s* value = %s_.find(key);" % (v, n))
    w("  return value ? *value : %s{};" % v)
    w("}")
    w()
    w("void %s::%sIs(const %s& k, %s value) {" % (T, n, k, a.type.param()))
    w("  const %s* current = %s_.find(k);" % (v, n))
    w("  if (current && ModelGen::same(*current, value)) return;")
    w("  const %s key = k;" % k)
    w("  %s_.insertOrAssign(key, value);" % n)
    w("  if (Vyr::changesWatched() &&")
    w("      !ModelGen::reportMember(this, %s, %s::format(key), %s::format(value)))" % (cstr(n), kt, traits(a.type)))
    w("    return;")
    w("  " + keyed_notify)
    w("}")
    w()
    w("void %s::%sDel(const %s& k) {" % (T, n, k))
    w("  if (!%s_.contains(k)) return;" % n)
    w("  const %s key = k;  // `k` may live in the entry that goes" % k)
    w("  %s_.erase(key);" % n)
    w("  if (Vyr::changesWatched() && !ModelGen::reportErase(this, %s, %s::format(key))) return;" % (cstr(n), kt))
    w("  " + keyed_notify)
    w("}")
    w()
    w("void %s::%sDelAll() {" % (T, n))
    w("  if (%s_.empty()) return;" % n)
    w("  const std::vector<%s> keys = %s_.keys();" % (k, n))
    w("  %s_.clear();" % n)
    w("  if (Vyr::changesWatched())")
    w("    for (const %s& key : keys) ModelGen::reportErase(this, %s, %s::format(key));" % (k, cstr(n), kt))
    w("  if (Vyr::changesQuiet()) return;")
    w("  notify<NotifieeConst>(attr%s, Vyr::wholeCallbackOf(attr%s), [](NotifieeConst& n) { n.on%svyrImmediate(); });"
      % (C, C, C))
    w("}")
    w()


def emit_type_info(w, q, e, runs=0):
    """T::typeInfoStatic(); the attributes come from `runs` functions of other
    sources if that many, else are written here."""
    T = e.name
    w("const Vyr::TypeInfo* %s::typeInfoStatic() {" % T)
    w("  static const Vyr::TypeInfo info = [] {")
    w("    using Self = %s;" % T)
    w("    static constexpr const char* type = %s;" % cstr(q))
    w("    Vyr::TypeInfo t;")
    w("    t.qualifiedName = type;")
    if e.key:
        w("    t.create = [](const Vyr::Name& name) -> Vyr::Ptr<Vyr::Entity> {")
        w("      return Vyr::make<Self>(Vyr::ValueTraits<Key>::parse(name));")
        w("    };")
    else:
        w("    t.create = [](const Vyr::Name& name) -> Vyr::Ptr<Vyr::Entity> { return Vyr::make<Self>(name); };")
    if runs:
        w("    // The attributes, in declaration order, from the sources of their members.")
        for k in range(1, runs + 1):
            w("    ModelGenParts::%s(t);" % run_function(e, k))
    else:
        for a in e.attrs:
            emit_attr_info(w, a, "    ")
    w("    return t;")
    w("  }();")
    w("  return &info;")
    w("}")
    w()


def emit_attr_info(w, a, ind):
    """Adds attribute `a`'s AttrInfo to the Vyr::TypeInfo t being built."""
    n = a.name
    kind = {"value": "Value", "present": "Present", "ref": "Ref", "ecoll": "EntityColl",
            "vcoll": "ValueColl"}[a.kind]
    w(ind + "{")
    w(ind + "  Vyr::AttrInfo a;")
    w(ind + "  a.name = %s;" % cstr(n))
    w(ind + "  a.kind = Vyr::AttrKind::%s;" % kind)
    w(ind + "  a.valueType = %s;" % cstr(a.type.qname))
    if a.key:
        w(ind + "  a.keyType = %s;" % cstr(a.key.qname))
    vt = traits(a.type)
    if a.kind in ("value", "present"):
        w(ind + "  a.get = [](const Vyr::Entity& e) { return %s::format(ModelGen::self<Self>(e, type).%s()); };" % (vt, n))
        w(ind + "  a.set = [](Vyr::Entity& e, const std::string& text) {")
        w(ind + "    ModelGen::self<Self>(e, type).%sIs(%s::parse(text));" % (n, vt))
        w(ind + "  };")
    elif a.kind == "ref":
        u = a.type.cpp
        w(ind + "  a.getRef = [](const Vyr::Entity& e) -> Vyr::Ptr<Vyr::Entity> {")
        w(ind + "    return const_cast<%s*>(ModelGen::self<Self>(e, type).%s().ptr());" % (u, n))
        w(ind + "  };")
        w(ind + "  a.setRef = [](Vyr::Entity& e, Vyr::Ptr<Vyr::Entity> ref) {")
        w(ind + "    ModelGen::self<Self>(e, type).%sIs(ModelGen::refOf<%s>(ref, %s, %s));" % (n, u, cstr(a.type.qname), cstr(n)))
        w(ind + "  };")
    else:
        kt = traits(a.key)
        w(ind + "  a.keys = [](const Vyr::Entity& e) {")
        w(ind + "    std::vector<std::string> keys;")
        w(ind + "    for (const auto& [key, value] : ModelGen::self<Self>(e, type).%sColl()) keys.push_back(%s::format(key));" % (n, kt))
        w(ind + "    return keys;")
        w(ind + "  };")
        w(ind + "  a.erase = [](Vyr::Entity& e, const std::string& key) {")
        w(ind + "    ModelGen::self<Self>(e, type).%sDel(%s::parse(key));" % (n, kt))
        w(ind + "  };")
        if a.kind == "ecoll":
            u = a.type.cpp
            w(ind + "  a.member = [](const Vyr::Entity& e, const std::string& key) -> Vyr::Ptr<Vyr::Entity> {")
            w(ind + "    return const_cast<%s*>(ModelGen::self<Self>(e, type).%s(%s::parse(key)).ptr());" % (u, n, kt))
            w(ind + "  };")
            w(ind + "  a.newMember = [](const Vyr::Entity&, const std::string& key) -> Vyr::Ptr<Vyr::Entity> {")
            w(ind + "    const %s k = %s::parse(key);" % (a.key.cpp, kt))
            w(ind + "    return Vyr::make<%s>(%s);" % (u, ctor_arg_from_key(a, "k")))
            w(ind + "  };")
            w(ind + "  a.insertMember = [](Vyr::Entity& e, Vyr::Ptr<Vyr::Entity> member) {")
            w(ind + "    ModelGen::self<Self>(e, type).%sIs(ModelGen::memberOf<%s>(member, %s, %s));" % (n, u, cstr(a.type.qname), cstr(n)))
            w(ind + "  };")
        else:
            w(ind + "  a.memberValue = [](const Vyr::Entity& e, const std::string& key) {")
            w(ind + "    return %s::format(ModelGen::self<Self>(e, type).%s(%s::parse(key)));" % (vt, n, kt))
            w(ind + "  };")
            w(ind + "  a.insertValue = [](Vyr::Entity& e, const std::string& key, const std::string& value) {")
            w(ind + "    ModelGen::self<Self>(e, type).%sIs(%s::parse(key), %s::parse(value));" % (n, kt, vt))
            w(ind + "  };")
    C = cap(n)
    if a.kind in ("value", "present", "ref"):
        w(ind + "  a.deliver = Vyr::attrDeliverer<Self::NotifieeConst>(Self::attr%s, &Self::NotifieeConst::on%s);" % (C, C))
    else:
        w(ind + "  a.deliver = Vyr::collDeliverer<Self::NotifieeConst, %s>(Self::attr%s, &Self::NotifieeConst::on%s," % (a.key.cpp, C, C))
        w(ind + "                                                      &Self::NotifieeConst::on%svyrImmediate);" % C)
    w(ind + "  t.attrs.push_back(std::move(a));")
    w(ind + "}")


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser(description="Generates the model types from *.model files.")
    ap.add_argument("--out", help="directory of the generated model/<stem>.h and .cpp")
    ap.add_argument("--stamp", help="file touched after every run")
    ap.add_argument("--list", action="store_true", help="print the names of the files it would write, one a line")
    ap.add_argument("models", nargs="+")
    args = ap.parse_args(argv)
    if not args.list and not args.out:
        ap.error("--out or --list is required")
    try:
        files = [parse_file(p) for p in args.models]
        stems = [f.stem for f in files]
        if len(set(stems)) != len(stems):
            raise ModelError("two declaration files share a name")
        model = Model(files)
        written = [(name, make, mf) for mf in files for name, make in outputs(mf)]
        names = [name for name, _, _ in written]
        if len(set(names)) != len(names):
            raise ModelError("two generated files share a name")
        if args.list:
            print("\n".join(names))
            return 0
        os.makedirs(args.out, exist_ok=True)
        for name, make, mf in written:
            write_if_changed(os.path.join(args.out, name), make(model, mf))
    except (ModelError, OSError) as e:
        print("modelgen: %s" % e, file=sys.stderr)
        return 1
    if args.stamp:
        with open(args.stamp, "w", encoding="utf-8") as f:
            f.write("")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
