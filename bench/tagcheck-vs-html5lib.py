#!/usr/bin/python3
"""Runs the tag check over every .htm and .html file under a folder and holds each report against
html5lib, a reader of pages that follows the HTML standard's parsing rules (Debian: python3-html5lib).

    bench/tagcheck-vs-html5lib.py FOLDER [--tool build/bench/corvane_tagcheck_pages] [--unconfirmed FILE]

A report is confirmed when html5lib finds the same thing:
  stray-end-tag, wrong-order, slash-ignored, paragraph-ended, link-in-link: a parse error of
      html5lib's that names the tag (or, for wrong-order, one of the elements left open inside), on the
      report's line or the few after it (html5lib tells where the tag ends, the check where it starts);
  left-open: html5lib's own tokens hold more start tags than end tags of that name in the file (as
      many reports are confirmed as there are more);
  no-charset: the page holds bytes outside ASCII, no byte order mark (UTF-8 or UTF-16, which browsers
      read and the editor does not), and html5lib's own look at the
      first 1024 bytes finds no declared encoding.
It prints, for each finding, how many reports there are and how many html5lib confirms, and how
many slash and paragraph errors html5lib finds that the check does not report. The unconfirmed
reports go to --unconfirmed, to be looked at one by one: not confirmed is not always wrong.

With --plant N it also plants up to N mistakes, one a copy of a page the check finds clean, each at
an end tag of the page's (a </p>, </li>, </div>, </td> or </a>, in text html5lib reads as such): a </div> or </a>
taken out, or in front of it a stray </b>, a <div/>, a <span> never closed, a block inside a
paragraph or a link inside a link; a mistake is found when the check of the copy tells anything.
"""

import argparse
import collections
import os
import random
import re
import subprocess
import sys
import tempfile

try:
    import html5lib
    from html5lib import _inputstream, _tokenizer
    from html5lib.constants import tokenTypes
except ImportError:
    sys.exit("html5lib is needed: apt-get install python3-html5lib")

WINDOW = 3  # lines after the report's where html5lib's error may stand
DOCTYPE_ERRORS = {"expected-doctype-but-got-start-tag", "expected-doctype-but-got-end-tag"}


def pages_under(folder):
    seen = set()
    for root, _dirs, files in os.walk(folder):
        for name in sorted(files):
            if not name.lower().endswith((".htm", ".html")):
                continue
            path = os.path.join(root, name)
            real = os.path.realpath(path)
            if os.path.isfile(real) and real not in seen:
                seen.add(real)
                yield path


def check_reports(tool, paths):
    reports = collections.defaultdict(list)
    for start in range(0, len(paths), 200):
        out = subprocess.run([tool] + paths[start:start + 200], capture_output=True, check=False)
        for line in out.stdout.decode("utf-8", "replace").splitlines():
            path, number, column, finding, tag, message = line.split("\t", 5)
            reports[path].append((int(number), int(column), finding, tag, message))
    return reports


# The tokens html5lib's parser reads: the tokenizer as the parser drives it, with its raw text and
# foreign content.
_recorded = []
_iterate = _tokenizer.HTMLTokenizer.__iter__


def _recording(self):
    for token in _iterate(self):
        _recorded.append(token)
        yield token


_tokenizer.HTMLTokenizer.__iter__ = _recording


def html5lib_view(data):
    _recorded.clear()
    parser = html5lib.HTMLParser()
    parser.parse(data)
    starts = collections.Counter()
    ends = collections.Counter()
    for token in _recorded:
        if token["type"] == tokenTypes["StartTag"]:
            starts[token["name"].lower()] += 1
        elif token["type"] == tokenTypes["EndTag"]:
            ends[token["name"].lower()] += 1
    errors = [(line, code, {str(v).lower() for v in (data_vars or {}).values()})
              for (line, _column), code, data_vars in parser.errors if code not in DOCTYPE_ERRORS]
    return errors, starts, ends


def declares_encoding(data):
    # A byte order mark tells browsers the encoding, UTF-16 ones too.
    if data.startswith((b"\xef\xbb\xbf", b"\xfe\xff", b"\xff\xfe")):
        return True
    return _inputstream.EncodingParser(data[:1024]).getEncoding() is not None


def near(errors, line, names, codes=None):
    return any(line <= at <= line + WINDOW and (codes is None or code in codes) and names & values
               for at, code, values in errors)


PLANTS = {
    "end tag taken out": None,
    "stray </b>": "x</b>",
    "<div/>": "<div class=\"x\"/>x",
    "<span> never closed": "<span>x",
    "block in a paragraph": "<p>x<div>y</div></p>",
    "link in a link": "<a href=\"#x\">x<a href=\"#y\">y</a></a>",
}


def plant(tool, paths, count, seed=1):
    """Plants count mistakes in pages the check finds clean and returns how many of each kind were
    planted and found."""
    reported = check_reports(tool, paths)
    paths = [p for p in paths if not reported.get(p)]
    rng = random.Random(seed)
    results = collections.defaultdict(lambda: [0, 0])
    missed = []
    end_tags = re.compile(rb"</(p|li|div|td|a)>", re.IGNORECASE)
    candidates = []
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        if len(data) > 2_000_000:
            continue
        # Only end tags html5lib reads as tags: as many of that name as its tokens hold.
        _errors, _starts, ends = html5lib_view(data)
        spots = [m for m in end_tags.finditer(data)]
        named = collections.Counter(m.group(1).lower().decode() for m in spots)
        spots = [m for m in spots if named[m.group(1).lower().decode()] == ends[m.group(1).lower().decode()]]
        if spots:
            candidates.append((path, data, spots))
    if not candidates:
        return results, missed
    with tempfile.TemporaryDirectory() as folder:
        planted = []
        for i in range(count):
            path, data, spots = rng.choice(candidates)
            kind = rng.choice(sorted(PLANTS))
            if kind == "end tag taken out":
                # Of an element whose end tag may not be left out.
                spots = [m for m in spots if m.group(1).lower() in (b"div", b"a")]
                if not spots:
                    continue
                spot = rng.choice(spots)
                copy = data[:spot.start()] + data[spot.end():]
            else:
                spot = rng.choice(spots)
                copy = data[:spot.start()] + PLANTS[kind].encode() + data[spot.start():]
            target = os.path.join(folder, f"{i}.html")
            with open(target, "wb") as f:
                f.write(copy)
            planted.append((path, target, kind))
        after = check_reports(tool, [t for _p, t, _k in planted])
        for path, target, kind in planted:
            results[kind][0] += 1
            found = bool(after.get(target))
            results[kind][1] += found
            if not found:
                missed.append(f"{path}: {kind}")
    return results, missed


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("folder")
    parser.add_argument("--tool", default=os.path.join(os.path.dirname(__file__), "..", "build", "bench",
                                                       "corvane_tagcheck_pages"))
    parser.add_argument("--unconfirmed", help="file for the reports html5lib does not confirm")
    parser.add_argument("--missed", help="file for what html5lib finds of those kinds and the check does not")
    parser.add_argument("--plant", type=int, default=0, help="mistakes to plant in copies of the pages")
    args = parser.parse_args()

    paths = list(pages_under(args.folder))
    reports = check_reports(args.tool, paths)
    counts = collections.defaultdict(lambda: [0, 0])
    missed = collections.Counter()
    unconfirmed = []
    missed_at = []
    files_reported = 0
    for path in paths:
        with open(path, "rb") as f:
            data = f.read()
        errors, starts, ends = html5lib_view(data)
        mine = reports.get(path, [])
        files_reported += bool(mine)
        left_open = collections.Counter()
        for line, column, finding, tag, message in mine:
            name = tag.strip("</>").lower()
            if finding == "no-charset":
                confirmed = any(b > 0x7F for b in data) and not declares_encoding(data)
            elif finding == "left-open":
                left_open[name] += 1
                confirmed = left_open[name] <= starts[name] - ends[name]
            elif finding == "wrong-order":
                names = {name} | {n.lower() for n in re.findall(r"<(\w+)>", message)}
                confirmed = near(errors, line, names)
            elif finding == "slash-ignored":
                confirmed = near(errors, line, {name}, {"non-void-element-with-trailing-solidus"})
            elif finding == "paragraph-ended":
                confirmed = near(errors, line, {"p"}, {"unexpected-end-tag"})
            elif finding == "link-in-link":
                confirmed = near(errors, line, {"a"}, {"unexpected-start-tag-implies-end-tag"})
            else:
                confirmed = near(errors, line, {name})
            counts[finding][0] += 1
            counts[finding][1] += confirmed
            if not confirmed:
                unconfirmed.append(f"{path}:{line}:{column}: {message}")
        # What html5lib finds of the new kinds that the check does not report.
        for at, code, values in errors:
            kind = {"non-void-element-with-trailing-solidus": "slash-ignored",
                    "unexpected-start-tag-implies-end-tag": "link-in-link"}.get(code)
            if code == "unexpected-end-tag" and "p" in values:
                kind = "paragraph-ended-or-stray-p"
            if kind and not any(at - WINDOW <= line <= at and (finding == kind or (
                    kind.startswith("paragraph") and finding in ("paragraph-ended", "stray-end-tag")))
                    for line, _c, finding, _t, _m in mine):
                missed[kind] += 1
                missed_at.append(f"{path}:{at}: {kind}")

    total = sum(c[0] for c in counts.values())
    confirmed = sum(c[1] for c in counts.values())
    print(f"{len(paths)} pages, {files_reported} with reports; {total} reports, {confirmed} confirmed by html5lib")
    print(f"{'finding':<18} {'reports':>8} {'confirmed':>10} {'not':>6}")
    for finding, (n, ok) in sorted(counts.items()):
        print(f"{finding:<18} {n:>8} {ok:>10} {n - ok:>6}")
    for kind, n in sorted(missed.items()):
        print(f"html5lib finds, the check does not report: {kind} {n}")
    if args.plant:
        planted, missed_plants = plant(args.tool, paths, args.plant)
        print(f"{sum(n for n, _f in planted.values())} mistakes planted, "
              f"{sum(f for _n, f in planted.values())} found:")
        for kind, (n, found) in sorted(planted.items()):
            print(f"  {kind:<22} {n:>5} planted {found:>5} found")
        for line in missed_plants:
            print("  not found:", line)
    if args.missed:
        with open(args.missed, "w") as f:
            f.write("\n".join(missed_at) + ("\n" if missed_at else ""))
    if args.unconfirmed:
        with open(args.unconfirmed, "w") as f:
            f.write("\n".join(unconfirmed) + ("\n" if unconfirmed else ""))


if __name__ == "__main__":
    main()
