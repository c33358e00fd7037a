#!/usr/bin/env python3
"""Adds or replaces messages in one module's message files in one locked step.

Usage: scripts/l10n_add.py MODULE FRAGMENT.json
where MODULE is the module's folder under src/ (features/inbox, app/shell,
design, ...), its files src/MODULE/i18n/messages_<lang>.json, and FRAGMENT.json
is {"key": {"en": ..., "fr": ..., "es": ..., "ar": ...}, ...} with each value a
text or an object of plural forms. A key another module holds is refused (the
build would refuse it too). Keys stay sorted, so concurrent additions by
different people merge cleanly.
"""
import fcntl
import glob
import json
import os
import sys

LANGS = ("en", "fr", "es", "ar")
SRC = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src"))


def main() -> int:
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    module = sys.argv[1].strip("/")
    folder = os.path.join(SRC, module, "i18n")
    if not os.path.isdir(os.path.join(SRC, module)):
        print(f"l10n_add: src/{module} is not a folder", file=sys.stderr)
        return 1
    with open(sys.argv[2], encoding="utf-8") as f:
        fragment = json.load(f)
    for key, texts in fragment.items():
        missing = [l for l in LANGS if l not in texts or texts[l] in ("", None, {})]
        if missing:
            print(f"l10n_add: {key} lacks {', '.join(missing)}", file=sys.stderr)
            return 1
    for path in glob.glob(os.path.join(SRC, "**", "i18n", "messages_en.json"), recursive=True):
        if os.path.dirname(path) == folder:
            continue
        with open(path, encoding="utf-8") as f:
            taken = set(json.load(f)) & set(fragment)
        if taken:
            owner = os.path.relpath(os.path.dirname(os.path.dirname(path)), SRC)
            print(f"l10n_add: {', '.join(sorted(taken))} already in src/{owner}", file=sys.stderr)
            return 1
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, ".lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for lang in LANGS:
            path = os.path.join(folder, f"messages_{lang}.json")
            messages = {}
            if os.path.exists(path):
                with open(path, encoding="utf-8") as f:
                    messages = json.load(f)
            for key, texts in fragment.items():
                messages[key] = texts[lang]
            ordered = {k: messages[k] for k in sorted(messages)}
            tmp = path + ".tmp"
            with open(tmp, "w", encoding="utf-8") as f:
                json.dump(ordered, f, ensure_ascii=False, indent=2)
                f.write("\n")
            os.replace(tmp, path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
