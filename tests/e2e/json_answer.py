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

Texts are printed as the bytes they stand for: a character up to U+00FF as
that byte (the answer's escape of a byte that is not UTF-8), anything else in
UTF-8. Exits 1 with the reason on standard error when the answer is not
valid.
"""
import json
import sys

import jsonschema


def as_bytes(text):
    out = bytearray()
    for char in text:
        code = ord(char)
        out += bytes([code]) if 0x80 <= code <= 0xFF else char.encode("utf-8")
    return bytes(out)


def line(*fields):
    sys.stdout.buffer.write(b"\t".join(
        as_bytes(f) if isinstance(f, str) else str(f).encode() for f in fields) + b"\n")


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

    member_file = {m["name"]: m["file"] or "" for m in answer["members"]}
    for program in answer["programs"]:
        for use in program["uses"]:
            line("pair", program["name"], use["member"], use["mark"], use.get("via", ""),
                 program["file"], member_file[use["member"]])
    for member in answer["members"]:
        line("copies", member["name"], *member["copies"])
        for user in member["used_by"]:
            line("user", member["name"], user["program"], user["mark"])
    for program in answer.get("changes", []):
        for cause in program["causes"]:
            line("change", program["name"], program["file"], cause["changed"],
                 cause.get("member", ""), cause.get("mark", ""), cause.get("via", ""))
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
