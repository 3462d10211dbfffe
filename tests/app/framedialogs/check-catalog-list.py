#!/usr/bin/env python3
"""Reads a catalog text list as the catalog's import must find it and writes what it read.

Usage: check-catalog-list.py LIST CODEPAGE OUT

Every line must end with CR LF within 1024 bytes of its start and hold ten TAB-separated columns;
the bytes are decoded in the Windows code page CODEPAGE (for example 1252). OUT receives the rows
in UTF-8, one a line, their columns separated by TABs. Exit 0 when the list is sound, else 1 with
the reason on standard error.
"""
import sys


def main():
    path, codepage, out = sys.argv[1], sys.argv[2], sys.argv[3]
    data = open(path, "rb").read()
    if data and not data.endswith(b"\r\n"):
        sys.exit("the last line has no CR LF")
    rows = []
    for number, line in enumerate(data.split(b"\r\n")[:-1], 1):
        if len(line) + 2 > 1024:
            sys.exit(f"line {number} is {len(line) + 2} bytes with its CR LF")
        if b"\r" in line or b"\n" in line:
            sys.exit(f"line {number} holds a lone line break")
        fields = line.decode(f"cp{codepage}").split("\t")
        if len(fields) != 10:
            sys.exit(f"line {number} has {len(fields)} columns")
        if not fields[0]:
            sys.exit(f"line {number} has no path")
        rows.append("\t".join(fields))
    with open(out, "w", encoding="utf-8", newline="\n") as target:
        for row in rows:
            target.write(row + "\n")


if __name__ == "__main__":
    main()
