#!/usr/bin/env python3
"""Adds or replaces messages in the four message files in one locked step.

Usage: scripts/l10n_add.py FRAGMENT.json
where FRAGMENT.json is {"key": {"en": ..., "fr": ..., "es": ..., "ar": ...}, ...}
and each value is a text or an object of plural forms. Keys stay sorted, so
concurrent additions by different people merge cleanly.
"""
import fcntl
import json
import os
import sys

LANGS = ("en", "fr", "es", "ar")
ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "i18n")


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    with open(sys.argv[1], encoding="utf-8") as f:
        fragment = json.load(f)
    for key, texts in fragment.items():
        missing = [l for l in LANGS if l not in texts or texts[l] in ("", None, {})]
        if missing:
            print(f"l10n_add: {key} lacks {', '.join(missing)}", file=sys.stderr)
            return 1
    lock_path = os.path.join(ROOT, ".lock")
    with open(lock_path, "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        for lang in LANGS:
            path = os.path.join(ROOT, f"messages_{lang}.json")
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
