#!/usr/bin/env python3
"""Compares our DOCX and RTF import with LibreOffice's, word by word, over a folder of documents.

Every .docx and .rtf under FOLDER is converted to text twice: by `kestrova-tool convert` (the
editor's import) and by LibreOffice's plain-text export. For each file it prints the share of
LibreOffice's words our import keeps and the share of our words LibreOffice has, and with
--words the words that differ. Words are compared as a multiset, ignoring case and punctuation,
so line breaks, list separators and the order of notes do not count.

Usage: scripts/corpus-check.py FOLDER [--tool PATH] [--words N]
The tool is looked for in build/release, build/relwithdebinfo and build/dev unless given.
Not run by ctest: it needs LibreOffice (soffice) and takes seconds per document.
"""

import argparse
import collections
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

ROOT = pathlib.Path(__file__).resolve().parent.parent
WORD = re.compile(r"\w+", re.UNICODE)


def find_tool(given):
    if given:
        return pathlib.Path(given)
    for build in ("release", "relwithdebinfo", "dev"):
        tool = ROOT / "build" / build / "src" / "tool" / "kestrova-tool"
        if tool.is_file():
            return tool
    sys.exit("kestrova-tool not found: build it (scripts/build.sh Release kestrova-tool) or pass --tool")


def words(text):
    return collections.Counter(word.lower() for word in WORD.findall(text))


def read_text(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    return text[1:] if text.startswith("\ufeff") else text


def libreoffice_texts(documents, work):
    """LibreOffice's plain text of each document, converted in one run under a private profile."""
    soffice = shutil.which("soffice")
    if not soffice:
        sys.exit("soffice not found: scripts/setup.sh installs libreoffice-writer-nogui")
    inputs = work / "in"
    inputs.mkdir()
    # Numbered copies: documents of the same name in different folders must not collide.
    copies = []
    for index, document in enumerate(documents):
        copy = inputs / f"{index:05d}{document.suffix.lower()}"
        shutil.copyfile(document, copy)
        copies.append(copy)
    environment = dict(os.environ, HOME=str(work / "home"))
    subprocess.run([soffice, f"-env:UserInstallation={(work / 'profile').as_uri()}", "--headless", "--norestore",
                    "--convert-to", "txt:Text (encoded):UTF8", "--outdir", str(work / "lo")]
                   + [str(copy) for copy in copies],
                   env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    texts = []
    for copy in copies:
        out = work / "lo" / (copy.stem + ".txt")
        texts.append(read_text(out) if out.is_file() else None)
    return texts


def our_text(tool, document, work):
    out = work / "ours.txt"
    result = subprocess.run([str(tool), "convert", str(document), str(out)], capture_output=True, text=True,
                            check=False)
    if result.returncode != 0:
        return None, (result.stderr or result.stdout).strip()
    return read_text(out), None


def share(common, total):
    return 100.0 * common / total if total else 100.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", type=pathlib.Path)
    parser.add_argument("--tool", help="the kestrova-tool executable")
    parser.add_argument("--words", type=int, default=0, help="list up to N differing words per file")
    args = parser.parse_args()

    tool = find_tool(args.tool)
    documents = sorted(path for path in args.folder.rglob("*")
                       if path.is_file() and path.suffix.lower() in (".docx", ".rtf"))
    if not documents:
        sys.exit(f"no .docx or .rtf files under {args.folder}")

    with tempfile.TemporaryDirectory() as directory:
        work = pathlib.Path(directory)
        theirs = libreoffice_texts(documents, work)
        print(f"{'kept':>7} {'theirs':>7}  file   (kept: LibreOffice's words we keep; theirs: our words it has)")
        totals = [0, 0, 0]
        for document, their_text in zip(documents, theirs):
            name = document.relative_to(args.folder)
            ours, error = our_text(tool, document, work)
            if ours is None or their_text is None:
                print(f"{'-':>7} {'-':>7}  {name}: " + (f"we fail: {error}" if ours is None else "LibreOffice fails"))
                continue
            our_words, their_words = words(ours), words(their_text)
            common = sum((our_words & their_words).values())
            totals[0] += common
            totals[1] += sum(their_words.values())
            totals[2] += sum(our_words.values())
            print(f"{share(common, sum(their_words.values())):6.1f}% {share(common, sum(our_words.values())):6.1f}%  "
                  f"{name}")
            if args.words:
                missing = (their_words - our_words).most_common(args.words)
                extra = (our_words - their_words).most_common(args.words)
                if missing:
                    print("          only LibreOffice: " + " ".join(f"{w}×{n}" for w, n in missing))
                if extra:
                    print("          only ours:        " + " ".join(f"{w}×{n}" for w, n in extra))
        print(f"{share(totals[0], totals[1]):6.1f}% {share(totals[0], totals[2]):6.1f}%  all {len(documents)} files")


if __name__ == "__main__":
    main()
