#!/usr/bin/python3
"""Runs the page writer, then reads every page as a browser's parser does:
well-formed (every element closed in order, void elements aside), no
attribute or text that opens markup of its own, and every link and image
naming a file that exists beside the page."""

import html.parser
import os
import shutil
import subprocess
import sys
import urllib.parse

VOID = {"meta", "link", "img", "hr", "br", "input"}


class Checker(html.parser.HTMLParser):
    def __init__(self, path):
        super().__init__(convert_charrefs=True)
        self.path = path
        self.stack = []
        self.targets = []
        self.errors = []

    def handle_starttag(self, tag, attrs):
        if tag in ("script", "iframe", "object") or any(a.startswith("on") for a, _ in attrs):
            self.errors.append(f"unexpected markup <{tag} {attrs}>")
        for name, value in attrs:
            if (tag, name) in (("a", "href"), ("img", "src"), ("link", "href")) and value:
                self.targets.append(value)
        if tag not in VOID:
            self.stack.append(tag)

    def handle_startendtag(self, tag, attrs):
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.stack.pop()

    def handle_endtag(self, tag):
        if not self.stack or self.stack[-1] != tag:
            self.errors.append(f"</{tag}> closes {self.stack[-1] if self.stack else 'nothing'}")
            return
        self.stack.pop()


def check(path):
    with open(path, "rb") as f:
        data = f.read()
    if data.startswith(b"\xef\xbb\xbf"):
        return ["byte-order mark"]
    checker = Checker(path)
    checker.feed(data.decode("utf-8"))
    checker.close()
    errors = list(checker.errors)
    if checker.stack:
        errors.append(f"unclosed {checker.stack}")
    for target in checker.targets:
        if target.startswith("#"):
            continue
        local = urllib.parse.unquote(urllib.parse.urlsplit(target).path)
        if not os.path.isfile(os.path.join(os.path.dirname(path), local)):
            errors.append(f"link to a missing file: {target}")
    return errors


def main():
    writer, folder = sys.argv[1], sys.argv[2]
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    subprocess.run([writer, folder], check=True)
    pages = sorted(p for p in os.listdir(folder) if p.endswith(".html"))
    expected = {"all staff.html", "pages 'n' <more> & more.html"} | {
        f"pages 'n' <more> & more-{i}.html" for i in range(1, 5)}
    failed = False
    if set(pages) != expected:
        print(f"pages written: {pages}")
        failed = True
    for page in pages:
        for error in check(os.path.join(folder, page)):
            print(f"{page}: {error}")
            failed = True
    xmllint = shutil.which("xmllint")
    if not xmllint:
        print("xmllint is missing (libxml2-utils)")
        failed = True
    for page in pages if xmllint else []:
        result = subprocess.run([xmllint, "--html", "--noout", os.path.join(folder, page)],
                                capture_output=True, text=True)
        if result.returncode != 0 or result.stderr:
            print(f"{page}: xmllint: {result.stderr}")
            failed = True
    print(f"{len(pages)} pages checked")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
