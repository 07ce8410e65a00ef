#!/usr/bin/env python3
"""Independent check of rendered mail: runs the render program, then parses every message it
wrote with Python's standard email package under its strict policy (any defect is an error),
checks every line against the standards' limits (998 octets for any line, 76 for
quoted-printable and base64 lines, 78 for header lines unless one word is longer, 75 for an
encoded word) and compares each decoded header and part with what went in (the program's
manifest).

usage: check_mime_with_python.py RENDER-PROGRAM WORK-FOLDER
"""
import email
import email.header
import email.policy
import email.utils
import re
import pathlib
import shutil
import subprocess
import sys


def unhex(text):
    return b"" if text == "-" else bytes.fromhex(text)


def short(value):
    text = repr(value)
    return text if len(text) <= 300 else text[:300] + f"... ({len(text)} characters)"


def undo_dot_stuffing(data, name, failures):
    lines = data.split(b"\r\n")
    for number, line in enumerate(lines):
        if line == b".":
            failures.append(f"{name}: line {number + 1} is a lone dot and would end DATA")
    return b"\r\n".join(line[1:] if line.startswith(b".") else line for line in lines)


ENCODED_WORD = re.compile(rb"=\?[^?\s]+\?[qQbB]\?[^?\s]*\?=")


def check_lines(data, name, failures):
    head, _, body = data.partition(b"\r\n\r\n")
    for number, line in enumerate(data.split(b"\r\n")):
        if len(line) > 998:
            failures.append(f"{name}: line {number + 1} has {len(line)} octets")
        if b"\r" in line or b"\n" in line:
            failures.append(f"{name}: line {number + 1} holds a bare CR or LF")
        if any(b >= 0x80 for b in line):
            failures.append(f"{name}: line {number + 1} holds 8-bit bytes")
    for line in head.split(b"\r\n"):
        # Longer only when the line is one word that no folding could shorten.
        value = line if line[:1].isspace() else line.partition(b":")[2]
        if len(line) > 78 and len(value.split()) > 1:
            failures.append(f"{name}: header line of {len(line)} characters: {short(line)}")
        for word in ENCODED_WORD.findall(line):
            if len(word) > 75:
                failures.append(f"{name}: encoded word of {len(word)} characters")
    # Part headers and bodies: quoted-printable and base64 lines.
    encoding = None
    in_header = False
    for line in body.split(b"\r\n"):
        if line.startswith(b"--"):
            in_header, encoding = True, None
            continue
        if in_header:
            if line == b"":
                in_header = False
            elif line.lower().startswith(b"content-transfer-encoding:"):
                encoding = line.split(b":", 1)[1].strip().lower()
            elif len(line) > 78:
                failures.append(f"{name}: part header line of {len(line)}: {short(line)}")
            continue
        if encoding in (b"quoted-printable", b"base64") and len(line) > 76:
            failures.append(f"{name}: {encoding.decode()} line of {len(line)} characters")


def decoded(text):
    """A header text with its encoded words decoded as RFC 2047 says: white space between two
    encoded words is dropped."""
    return str(email.header.make_header(email.header.decode_header(text)))


def check_message(eml, manifest, failures):
    name = eml.name
    items = [line.split(" ") for line in manifest.read_text().splitlines()]
    data = undo_dot_stuffing(eml.read_bytes(), name, failures)
    check_lines(data, name, failures)
    try:
        strict = email.message_from_bytes(data, policy=email.policy.strict)
        for part in strict.walk():
            for key in part.keys():
                str(part[key])  # header parsing happens on access
            if not part.is_multipart():
                part.get_content()
    except Exception as e:  # noqa: BLE001 - any defect the strict policy raises
        failures.append(f"{name}: strict parser: {type(e).__name__}: {e}")
    msg = email.message_from_bytes(data, policy=email.policy.default)

    def expect(what, got, want):
        if got != want:
            failures.append(f"{name}: {what}: got {short(got)}, want {short(want)}")

    charset = next(item[1] for item in items if item[0] == "charset")
    subject = next(unhex(item[1]).decode() for item in items if item[0] == "subject")
    expect("subject", str(msg["subject"]), subject)
    # Addresses: split by the standard library's address parser, names decoded by RFC 2047's
    # rule (Python's own phrase decoder keeps the space between two encoded words).
    def addresses(field):
        raw = msg.get_all(field, [])
        return [(decoded(n), a) for n, a in email.utils.getaddresses([str(r) for r in raw])]

    def raw_header(field):
        return [v for k, v in email.message_from_bytes(data).items() if k.lower() == field]

    def parsed(field):
        return [(decoded(n), a) for n, a in email.utils.getaddresses(raw_header(field))]

    name_email = next(item[1:] for item in items if item[0] == "from")
    expect("from", parsed("from"),
           [(unhex(name_email[0]).decode(), unhex(name_email[1]).decode())])
    got_from = msg["from"].addresses[0]
    expect("from address", got_from.addr_spec, unhex(name_email[1]).decode())
    for field in ("to", "cc"):
        want = [(unhex(i[1]).decode(), unhex(i[2]).decode()) for i in items if i[0] == field]
        expect(field, parsed(field), want)
    head = data.split(b"\r\n\r\n", 1)[0]
    expect("bcc header", msg["bcc"], None)
    for item in items:
        if item[0] == "bcc" and unhex(item[1]) in head:
            failures.append(f"{name}: bcc address {unhex(item[1])!r} in the header")

    bodies = [i for i in items if i[0] == "body"]
    parts = [i for i in items if i[0] in ("text", "file")]
    if bodies:
        expect("multipart", msg.is_multipart(), False)
        expect("charset", msg.get_content_charset(), charset)
        expect("MIME-Version", msg["MIME-Version"], "1.0")
        text = unhex(bodies[0][1]).decode()
        expect("body", msg.get_payload(decode=True), text.encode(charset))
        return
    expect("multipart", msg.get_content_type(), "multipart/mixed")
    expect("preamble", msg.preamble, "This is a multi-part message in MIME format")
    got_parts = msg.get_payload()
    expect("part count", len(got_parts), len(parts))
    for number, (want, got) in enumerate(zip(parts, got_parts)):
        last = number == len(parts) - 1
        if want[0] == "text":
            text = unhex(want[1]).decode()
            expect(f"part {number} type", got.get_content_type(), "text/plain")
            expect(f"part {number} charset", got.get_content_charset(), want[2])
            expect(f"part {number} encoding", got["Content-Transfer-Encoding"], want[3])
            # The line end before the next part's delimiter belongs to this part.
            tail = b"" if last or want[3] == "base64" else b"\r\n"
            payload = got.get_payload(decode=True)
            expect(f"part {number} text", payload, text.encode(want[2]) + tail)
        else:
            title = unhex(want[1]).decode()
            content = pathlib.Path(unhex(want[2]).decode()).read_bytes()
            expect(f"part {number} type", got.get_content_type(), "application/octet-stream")
            expect(f"part {number} filename", got.get_filename(), title)
            expect(f"part {number} disposition", got.get_content_disposition(), "attachment")
            payload = got.get_payload(decode=True)
            if payload != content:
                failures.append(f"{name}: part {number} ({title}): {len(payload)} bytes decoded, "
                                f"{len(content)} went in, contents differ")


def main():
    program, work = sys.argv[1], pathlib.Path(sys.argv[2])
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    subprocess.run([program, str(work)], check=True, timeout=120)
    failures = []
    messages = sorted(work.glob("msg*.eml"))
    if not messages:
        failures.append("no messages rendered")
    for eml in messages:
        check_message(eml, eml.with_suffix(".txt"), failures)
    for failure in failures:
        print(failure)
    print(f"{len(messages)} messages checked, {len(failures)} differences")
    if not failures:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
