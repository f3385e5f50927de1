#!/usr/bin/env python3
"""Reads a json answer back for the end-to-end tests.

Usage: json_answer.py SCHEMA ANSWER

Parses ANSWER with Python's own JSON parser (which refuses anything that is
not JSON, and here bytes that are not UTF-8), validates it against SCHEMA
(itself checked as a draft 2020-12 schema) with jsonschema, and prints its
facts one a line, fields separated by tabs, for the test to compare with the
other answers of the same run:

  pair PROGRAM MEMBER MARK VIA PROGRAM_FILE MEMBER_FILE   (as the pairs answer)
  copies MEMBER COPIED...
  user MEMBER PROGRAM MARK
  NOTE_LIST FIELD...                                      (one line an item)
  run FIELD VALUE

Texts are printed as the bytes they stand for: a field's NAME_bytes where
the answer gives one (its bytes are not UTF-8), else its UTF-8. Exits 1 with
the reason on standard error when the answer is not valid, or a NAME_bytes
does not stand for the text of NAME, or stands beside a text in UTF-8.
"""
import codecs
import json
import sys
import urllib.parse

import jsonschema

# A byte outside UTF-8 reads as the character of its value, as the answer
# escapes it.
codecs.register_error("byte_value", lambda e: (chr(e.object[e.start]), e.start + 1))


class NotLossless(Exception):
    pass


def raw(value, text):
    """The bytes a NAME_bytes value stands for, checked against NAME's text."""
    if isinstance(value, list):
        if not isinstance(text, list) or len(value) != len(text):
            raise NotLossless("not of the shape of its text: %r" % (value,))
        return [raw(v, t) for v, t in zip(value, text)]
    data = urllib.parse.unquote_to_bytes(value)
    if data.decode("utf-8", errors="byte_value") != text:
        raise NotLossless("%r does not stand for %r" % (value, text))
    return data


def is_utf8(data):
    if isinstance(data, list):
        return all(is_utf8(d) for d in data)
    try:
        data.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def restore(node):
    """Every text of the answer as its bytes."""
    if isinstance(node, dict):
        out = {}
        for key, value in node.items():
            if key.endswith("_bytes") and key[:-6] in node:
                continue
            if key + "_bytes" in node:
                out[key] = raw(node[key + "_bytes"], value)
                if is_utf8(out[key]):
                    raise NotLossless(key + "_bytes beside a text in UTF-8")
            else:
                out[key] = restore(value)
        return out
    if isinstance(node, list):
        return [restore(item) for item in node]
    if isinstance(node, str):
        return node.encode("utf-8")
    return node


def line(*fields):
    sys.stdout.buffer.write(b"\t".join(
        f if isinstance(f, bytes) else str(f).encode() for f in fields) + b"\n")


def main():
    with open(sys.argv[1], encoding="utf-8") as f:
        schema = json.load(f)
    jsonschema.Draft202012Validator.check_schema(schema)
    with open(sys.argv[2], "rb") as f:
        raw = f.read()
    try:
        answer = json.loads(raw.decode("utf-8", errors="strict"))
    except (UnicodeDecodeError, json.JSONDecodeError) as error:
        print("not a JSON document in UTF-8:", error, file=sys.stderr)
        return 1
    errors = sorted(jsonschema.Draft202012Validator(schema).iter_errors(answer),
                    key=lambda e: list(e.absolute_path))
    for error in errors:
        print("/".join(map(str, error.absolute_path)) + ":", error.message, file=sys.stderr)
    if errors:
        return 1
    try:
        answer = restore(answer)
    except NotLossless as error:
        print("a _bytes field:", error, file=sys.stderr)
        return 1

    member_file = {m["name"]: m["file"] or b"" for m in answer["members"]}
    for program in answer["programs"]:
        for use in program["uses"]:
            line("pair", program["name"], use["member"], use["mark"], use.get("via", b""),
                 program["file"], member_file[use["member"]])
    for member in answer["members"]:
        line("copies", member["name"], *member["copies"])
        for user in member["used_by"]:
            line("user", member["name"], user["program"], user["mark"])
    for program in answer.get("changes", []):
        for cause in program["causes"]:
            line("change", program["name"], program["file"], cause["changed"],
                 cause.get("member", b""), cause.get("mark", b""), cause.get("via", b""))
    notes = answer["notes"]
    for name in notes["missing_members"]:
        line("missing_members", name)
    for unused in notes["unused_copy_files"]:
        line("unused_copy_files", unused["name"], unused["file"])
    for cycle in notes["cycles"]:
        line("cycles", *cycle)
    for statement in notes["uncounted_statements"]:
        line("uncounted_statements", statement["kind"], statement["member"], statement["file"],
             statement["line"])
    for pattern in notes["patterns_found_nothing"]:
        line("patterns_found_nothing", pattern["kind"], pattern["pattern"])
    for name in notes["unknown_members"]:
        line("unknown_members", name)
    for file in notes["files_not_read"]:
        line("files_not_read", file["kind"], file["file"], file["message"])
    for folder in notes["folders_not_listed"]:
        line("folders_not_listed", folder)
    for message in notes["messages"]:
        line("messages", message)
    run = answer["run"]
    line("run", "exit_status", run["exit_status"])
    line("run", "output", run["output"])
    for p in run["passes"]:
        line("run", "pass", p["kind"], p["pattern"], p["files"])
    line("run", "members", *run["options"]["members"])
    totals = answer["totals"]
    line("run", "totals", totals["files"], totals["programs"], totals["members"])
    return 0


if __name__ == "__main__":
    sys.exit(main())
