#!/usr/bin/env python3
"""Groups the .cpp files of a target into unity batches: each batch is one
generated file that includes up to --size files of one folder, compiled as one
unit, so that the headers they share are read once.

Files compiled together share one scope: a name that two of them declare for
themselves (a helper in an anonymous namespace, a static function, a using
declaration), or that one declares and a header of the other declares too,
would clash or, worse, quietly become an overload of the other. Two files'
using declarations or aliases of the same thing (`using TestSupport::FreshSite;`
in each) are one declaration, which the language lets a scope repeat. The batching
therefore reads what each file and the project headers it includes declare at
the start of a line (the code's own layout: nothing at namespace scope is
indented), with the enclosing namespaces, and puts two files in one batch only
if neither meets, beside a declaration of a name it sees, another declaration
of that name that it did not see alone (namespaces of the same name merge and
are no clash). A file that opens a namespace for itself (a
using directive, also one within a function's body) shares a batch only with
files that open the same ones, so no other file sees what it opened. Files listed in the exclusion file are
compiled on their own.

    unity_batches.py --out DIR --root DIR --size N --name NAME [--exclude FILE]
                     [--cache FILE] [--include DIR]... SOURCE...

writes DIR/NAME_<folder>_<n>.cpp (only when their text changes) and
DIR/NAME.cmake, which sets KV_UNITY_FILES (the batches) and KV_UNITY_BATCHED (the
sources they include).
"""
import argparse
import os
import pickle
import re
import sys

KEYWORDS = {
    "alignas", "auto", "bool", "char", "const", "constexpr", "constinit", "consteval", "double", "explicit",
    "float", "inline", "int", "long", "mutable", "noexcept", "return", "short", "signed", "static", "thread_local",
    "unsigned", "void", "volatile", "virtual", "friend", "typename", "operator", "decltype", "if", "else",
    "for", "while", "switch", "case", "default", "do", "try", "catch", "sizeof",
}

DIRECTIVE = re.compile(r"^using\s+namespace\s+([\w:]+)\s*;")
USING_DECL = re.compile(r"^using\s+(?:typename\s+)?(?:[\w:]*::)?(\w+)\s*;")
ALIAS = re.compile(r"^(?:using|namespace)\s+(\w+)\s*=")
# What a using declaration or an alias names: the same in two files is one
# declaration seen twice, which the language allows (`using A::B;`,
# `using T = int;`, `namespace fs = std::filesystem;`).
ALIASED = re.compile(r"^using\s+(?:typename\s+)?:*([\w:]+)\s*;|^(?:using|namespace)\s+\w+\s*=\s*(.*?)\s*;$")
NAMESPACE = re.compile(r"^(?:inline\s+)?namespace\s*(\w*)\s*\{")
TYPE = re.compile(r"^(?:class|struct|union|enum(?:\s+class|\s+struct)?)\s+(?:\[\[[^\]]*\]\]\s*)?(\w+)")
TEMPLATE = re.compile(r"^template\s*<[^<>]*(?:<[^<>]*>[^<>]*)*>\s*")
MACRO = re.compile(r"^[A-Z_][A-Z0-9_]*\s*\(")
SKIP = re.compile(r"^(?:extern\b|public\s*:|private\s*:|protected\s*:|typedef\b|static_assert\b|"
                  r"friend\b|/\*|\*|\)|\]|\{)")
UNSCOPED_ENUM = re.compile(r"^(?:typedef\s+)?enum\b(?!\s+(?:class|struct)\b)")
ENUMERATOR = re.compile(r"^\s*([A-Za-z_]\w*)\s*(?:=.*)?$")
ENUM = 0   # the block of an enum that is not scoped
LAST_NAME = re.compile(r"(?:(::)\s*)?(~?\w+)\s*$")
# A raw string literal or block comment left open at the end of a line.
LONG_START = re.compile(r'R"([^(\s]*)\((?!.*\)\1").*|/\*(?!.*\*/).*')
# Raw string literals and block comments closed on their line; string and
# character literals (their braces are no blocks).
CODE_NOISE = re.compile(r'R"([^(\s]*)\(.*?\)\1"|/\*.*?\*/|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)+\'')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Sources:
    """What the files of the tree declare, read once each."""

    def __init__(self, include_dirs, cache=None):
        self.include_dirs = include_dirs
        self.parsed = {}
        self.closures = {}
        self.units = {}
        # What earlier runs read, by path, with the file's size and time: every
        # target of the tree sees mostly the same headers.
        self.cache_path = cache
        self.cache = {}
        if cache:
            try:
                with open(cache, "rb") as f:
                    self.cache = pickle.load(f)
            except (OSError, EOFError, pickle.PickleError, ValueError):
                self.cache = {}
        # A changed script reads every file afresh.
        me = os.stat(os.path.abspath(__file__))
        if self.cache.get("") != (me.st_mtime_ns, me.st_size):
            self.cache = {"": (me.st_mtime_ns, me.st_size)}
        self.cache_changed = False

    def save(self):
        if not self.cache_path or not self.cache_changed:
            return
        temp = self.cache_path + ".%d" % os.getpid()
        with open(temp, "wb") as f:
            pickle.dump(self.cache, f)
        os.replace(temp, self.cache_path)

    def parse(self, path):
        if path in self.parsed:
            return self.parsed[path]
        try:
            st = os.stat(path)
            stamp = (st.st_mtime_ns, st.st_size)
        except OSError:
            stamp = None
        hit = self.cache.get(path)
        if stamp and hit and hit[0] == stamp:
            self.parsed[path] = hit[1]
            return hit[1]
        result = self.parsed[path] = self.read(path)
        if stamp:
            self.cache[path] = (stamp, result)
            self.cache_changed = True
        return result

    def read(self, path):
        """(declarations, namespaces opened, project headers included, what
        its using declarations and aliases name) of one file.

        A declaration is (scope, name, kind): the enclosing named namespaces
        (an anonymous one adds nothing: its names are seen in the enclosing
        scope), the name, and whether it names a namespace. The last is
        (scope, name) -> the text of what the name stands for."""
        decls, opens, includes, aliased = set(), set(), [], {}
        blocks = []   # every open brace: the name of the namespace it opens ("" anonymous), else None
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
        except OSError:
            lines = []
        closing = None   # the end of a raw string literal or block comment that runs on
        for raw in lines:
            if closing:
                at = raw.find(closing)
                if at < 0:
                    continue
                raw = " " * (at + len(closing)) + raw[at + len(closing):]
                closing = None
            m = INCLUDE.match(raw)
            if m:
                found = self.resolve(m.group(1), os.path.dirname(path))
                if found:
                    includes.append(found)
                continue
            if raw.lstrip().startswith("#"):
                continue
            code = CODE_NOISE.sub('""', raw)
            m = LONG_START.search(code)
            if m:
                closing = "*/" if m.group(0).startswith("/*") else ")" + m.group(1) + '"'
                code = code[:m.start()]
            code = code.split("//", 1)[0].rstrip()
            at_file_scope = all(isinstance(b, str) for b in blocks)
            in_enum = bool(blocks) and blocks[-1] is ENUM and all(isinstance(b, str) for b in blocks[:-1])
            scope = tuple(b for b in blocks if isinstance(b, str) and b)
            line = code.strip() if raw[:1] not in " \t" else ""
            # A using directive within a block (a function's body) makes the
            # namespace's names meet the enclosing namespaces' own, up to the
            # file's scope: taken as opened for the whole file.
            inner = DIRECTIVE.match(code.strip()) if not line else None
            if inner:
                opens.add(((), tuple(inner.group(1).strip(":").split("::"))))
            m = NAMESPACE.match(line) if at_file_scope else None
            enum = at_file_scope and UNSCOPED_ENUM.match(line)
            for c in code:
                if c == "{":
                    blocks.append(m.group(1) if m else ENUM if enum else None)
                    m = enum = None
                elif c == "}" and blocks:
                    blocks.pop()
            # The enumerators of an enum that is not scoped are names of the enclosing scope.
            body = code.split("{", 1)[1].split("}", 1)[0] if at_file_scope and UNSCOPED_ENUM.match(line) and "{" in code \
                else code.split("}", 1)[0] if in_enum else ""
            for item in body.split(","):
                e = ENUMERATOR.match(item)
                if e:
                    decls.add((scope, e.group(1), False))
            if not line or not at_file_scope or line.startswith("}"):
                continue
            m = NAMESPACE.match(line)
            if m:
                if m.group(1):
                    decls.add((scope, m.group(1), True))
                continue
            m = DIRECTIVE.match(line)
            if m:
                opens.add((scope, tuple(m.group(1).strip(":").split("::"))))
                continue
            m = ALIAS.match(line) or USING_DECL.match(line)
            if m:
                decls.add((scope, m.group(1), False))
                target = ALIASED.match(line)
                if target:
                    aliased[(scope, m.group(1))] = re.sub(r"\s+", " ", target.group(1) or target.group(2))
                continue
            if SKIP.match(line) or MACRO.match(line):
                continue
            line = TEMPLATE.sub("", line)
            if line.startswith("template"):
                continue
            m = TYPE.match(line)
            if m:
                if not (line.endswith(";") and "{" not in line):   # not a forward declaration
                    decls.add((scope, m.group(1), False))
                continue
            head = re.split(r"[(={\[;]", line, 1)[0]
            if "operator" in head or ("<" in head and ">" not in head):
                continue
            m = LAST_NAME.search(head)
            if not m or m.group(1):   # nothing, or a qualified name: defined out of line
                continue
            name = m.group(2)
            if name not in KEYWORDS and not name.startswith("~") and not name.isdigit():
                decls.add((scope, name, False))
        return decls, frozenset(opens), includes, aliased

    def resolve(self, name, here):
        for d in [here] + self.include_dirs:
            candidate = os.path.normpath(os.path.join(d, name))
            if os.path.isfile(candidate):
                return candidate
        return None

    def closure(self, path):
        """The file and every project header it includes, directly or not."""
        if path not in self.closures:
            seen, todo = set(), [path]
            while todo:
                f = todo.pop()
                if f in seen:
                    continue
                seen.add(f)
                todo.extend(self.parse(f)[2])
            self.closures[path] = frozenset(seen)
        return self.closures[path]

    def opens(self, path):
        """The namespaces that the file and its headers open at file scope."""
        return frozenset(ns for f in self.closure(path) for scope, ns in self.parse(f)[1] if not scope)

    def namespaces(self, files):
        """Every namespace that the files declare, by its full name."""
        return {scope + (name,) for f in files for scope, name, is_ns in self.parse(f)[0] if is_ns}

    def declared(self, sources):
        """Everything a unit of the given .cpp files sees declared: (scope, name) ->
        {(origin, is namespace)}. A .cpp file's declaration of a name that a header
        it includes declares at the same scope is that declaration's definition, no
        name of its own. A name of a namespace that a using directive opens is seen
        at file scope as well (where a directive makes them appear for a namespace
        of the top level)."""
        seen = {}
        files = set()
        for path in sources:
            files |= self.closure(path)
        headers = {}
        for path in sources:
            for f in self.closure(path) - {path}:
                for scope, name, is_ns in self.parse(f)[0]:
                    if not is_ns:
                        headers.setdefault(path, set()).add((scope, name))
        for f in files:
            own = headers.get(f, ()) if f in sources else ()
            aliased = self.parse(f)[3]
            for scope, name, is_ns in self.parse(f)[0]:
                if (scope, name) in own:
                    continue
                # The same using declaration or alias in two files is one.
                origin = ("=", aliased[(scope, name)]) if (scope, name) in aliased else f
                seen.setdefault((scope, name), set()).add((origin, is_ns))
        for f in files:
            for _, ns in self.parse(f)[1]:
                for (scope, name), origins in list(seen.items()):
                    if scope[-len(ns):] == ns:
                        seen.setdefault(((), name), set()).update(origins)
        return seen

    def unit(self, path):
        """Everything one file sees declared, as declared() tells."""
        if path not in self.units:
            self.units[path] = self.declared([path])
        return self.units[path]

    def foreign_opens(self, path):
        """The namespaces the file opens that no project file declares: what they
        hold is not known here."""
        known = self.namespaces(self.closure(path))
        return frozenset(ns for ns in self.opens(path)
                         if not any(k[-len(ns):] == ns for k in known))


def meets_more(alone, together):
    """Whether a file that sees `alone` by itself meets, in a unit that sees
    `together`, a declaration of a name beside another one it did not meet."""
    for key, mine in alone.items():
        both = together.get(key, mine)
        if both != mine and len({origin for origin, _ in both}) > 1 and not all(is_ns for _, is_ns in both):
            return True
    return False


def batches_of(sources, files, size):
    """Batches of one folder's files in which no file meets a declaration it does
    not meet alone, the names that another file's using directive opens
    included. A file that opens a namespace no project file declares shares a
    batch only with files that open the same such namespaces."""
    batches = []   # [foreign opens, [paths]]
    for path in files:
        foreign = sources.foreign_opens(path)
        for b in batches:
            if b[0] != foreign or len(b[1]) >= size:
                continue
            members = b[1] + [path]
            together = sources.declared(members)
            if not any(meets_more(sources.unit(m), together) for m in members):
                b[1].append(path)
                break
        else:
            batches.append([foreign, [path]])
    return [b[1] for b in batches]


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--root", required=True)
    p.add_argument("--size", type=int, default=8)
    p.add_argument("--name", required=True)
    p.add_argument("--exclude")
    p.add_argument("--cache")
    p.add_argument("--include", action="append", default=[])
    p.add_argument("sources", nargs="*")
    a = p.parse_args()

    alone = set()
    if a.exclude and os.path.exists(a.exclude):
        with open(a.exclude, encoding="utf-8") as f:
            for line in f:
                line = line.split("#", 1)[0].strip()
                if line:
                    alone.add(os.path.normpath(os.path.join(a.root, line)))

    folders = {}
    for s in sorted(set(a.sources)):
        s = os.path.normpath(s)
        if s.endswith(".cpp") and s not in alone:
            folders.setdefault(os.path.dirname(s), []).append(s)

    sources = Sources([os.path.normpath(d) for d in a.include], a.cache)
    os.makedirs(a.out, exist_ok=True)
    made, batched = [], []
    for folder, files in sorted(folders.items()):
        if len(files) < 2:
            continue
        tag = os.path.relpath(folder, a.root).replace(os.sep, "_").replace(".", "_")
        for n, batch in enumerate(batches_of(sources, files, max(a.size, 1))):
            if len(batch) < 2:
                continue
            out = os.path.join(a.out, "%s_%s_%d.cpp" % (a.name, tag, n))
            text = "// Generated by cmake/unity_batches.py: these files compiled as one unit.\n"
            text += "".join('#include "%s"\n' % os.path.relpath(f, a.out).replace(os.sep, "/") for f in batch)
            write_if_changed(out, text)
            made.append(out)
            batched.extend(batch)
    listing = "set(KV_UNITY_FILES\n%s)\nset(KV_UNITY_BATCHED\n%s)\n" % (
        "".join("  \"%s\"\n" % f for f in made), "".join("  \"%s\"\n" % f for f in batched))
    write_if_changed(os.path.join(a.out, a.name + ".cmake"), listing)
    sources.save()
    # Batches of an earlier run that are no longer made.
    for f in os.listdir(a.out):
        full = os.path.join(a.out, f)
        if f.endswith(".cpp") and full not in made:
            os.remove(full)
    return 0


if __name__ == "__main__":
    sys.exit(main())
