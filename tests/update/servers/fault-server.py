#!/usr/bin/env python3
"""An HTTP server that misbehaves on purpose, for what nginx will not do.

    fault-server.py <port> <docroot> <request-log> [<sent-log>]

The first path segment picks the behaviour, the second the body size in bytes
(or "file" to serve <docroot>/<rest of the path>); the body is a repeating
pattern, so every byte's value depends on its offset:

    /noranges/N/...      no Accept-Ranges; Range is ignored (200, whole body)
    /ignoreranges/N/...  HEAD announces "bytes", GET ignores Range (200, whole body)
    /capsranges/N/...    "Accept-Ranges: BYTES"; ranges answered with 206
    /ranges/N/...        "Accept-Ranges: bytes"; ranges answered with 206
    /wrongrange/N/...    announces ranges, answers a range with 206 from offset 0
    /alwayswrongrange/N/...  answers every GET with a 206 from another offset than asked
    /nocontent/N/...     HEAD fine, GET answers 204 No Content
    /head404/N/..., /head500/N/...   HEAD answers 404 or 500
    /get404/N/..., /get500/N/...     HEAD fine, GET answers 404 or 500 with an HTML body
    /cut/N/...           a GET without Range sends half the body, then closes the line
    /short/N/...         HEAD announces N, GET sends and announces N - 1000
    /nolength/N/...      HEAD without Content-Length
    /zerolength/N/...    HEAD with Content-Length 0
    /stall/N/...         GET sends 1000 bytes, then nothing for 120 s

Every answer carries the validators "ETag" and "Last-Modified" (for a file, from
its size and modification time, as nginx makes them); the query "?v=etag",
"?v=date" or "?v=none" keeps only the one named, or neither; "?v=etag-get" sends
the "ETag" with the answers to GET only, not to HEAD. A Range request with
"If-Range" is answered in full (200) unless the validator still matches: an
entity tag by strong comparison, a date by being the "Last-Modified" value.

Each request line with its If-Range and Range headers is appended to
<request-log>; the method, path and body bytes sent of each answer to <sent-log>.
"""
import email.utils
import os
import socket
import socketserver
import sys
import threading
import time

PATTERN_PERIOD = 251  # a prime, so a shifted copy never matches by accident
PATTERN = bytes(i % PATTERN_PERIOD for i in range(1 << 16))
log_lock = threading.Lock()


def pattern(start, length):
    out = bytearray()
    while len(out) < length:
        offset = (start + len(out)) % PATTERN_PERIOD
        count = min(length - len(out), len(PATTERN) - offset)
        out += PATTERN[offset:offset + count]
    return bytes(out)


class Body:
    def __init__(self, size, path):
        self.size = size
        self.path = path
        if path is None:
            self.etag = '"p-%x"' % size
            self.last_modified = 'Sat, 01 Jan 2022 00:00:00 GMT'
        else:
            mtime = os.stat(path).st_mtime
            self.etag = '"%x-%x"' % (int(mtime), size)
            self.last_modified = email.utils.formatdate(mtime, usegmt=True)

    def validators(self, which):
        headers = {}
        if which in ('', 'etag'):
            headers['ETag'] = self.etag
        if which in ('', 'date'):
            headers['Last-Modified'] = self.last_modified
        return headers

    def read(self, start, length, sink):
        if self.path is None:
            pos = start
            while pos < start + length:
                n = min(1 << 16, start + length - pos)
                sink(pattern(pos, n))
                pos += n
            return
        with open(self.path, 'rb') as f:
            f.seek(start)
            left = length
            while left > 0:
                data = f.read(min(1 << 20, left))
                if not data:
                    break
                sink(data)
                left -= len(data)


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        conn = self.request
        data = b''
        while b'\r\n\r\n' not in data:
            chunk = conn.recv(4096)
            if not chunk:
                return
            data += chunk
        head = data.split(b'\r\n\r\n', 1)[0].decode('latin-1')
        lines = head.split('\r\n')
        method, target, _ = lines[0].split(' ', 2)
        self.target = target
        headers = {}
        for line in lines[1:]:
            if ':' in line:
                k, v = line.split(':', 1)
                headers[k.strip().lower()] = v.strip()
        rng = headers.get('range', '')
        if_range = headers.get('if-range', '')
        with log_lock, open(self.server.request_log, 'a') as log:
            log.write('%s %s if-range=%s range=%s\n' % (method, target, if_range, rng))
        path_part, _, query = target.partition('?')
        which = query[2:] if query.startswith('v=') else ''
        parts = path_part.lstrip('/').split('/')
        mode = parts[0] if parts else ''
        try:
            if parts[1] == 'file':
                path = os.path.join(self.server.docroot, *parts[2:])
                body = Body(os.path.getsize(path), path)
            else:
                body = Body(int(parts[1]), None)
        except (IndexError, ValueError, OSError):
            return self.reply(404, 'Not Found', {}, b'not found')
        validators = body.validators(which[:-4] if which.endswith('-get') else which)
        if rng and if_range and not if_range_matches(if_range, validators):
            rng = ''  # the file has changed: the whole of it goes out
        if method == 'HEAD' and which.endswith('-get'):
            validators = {}
        self.serve(mode, method, rng, body, validators)

    def reply(self, status, text, headers, payload, length=None):
        lines = ['HTTP/1.1 %d %s' % (status, text)]
        if length is None:
            length = len(payload) if payload is not None else None
        if length is not None:
            lines.append('Content-Length: %d' % length)
        for k, v in headers.items():
            lines.append('%s: %s' % (k, v))
        lines.append('Connection: close')
        self.request.sendall(('\r\n'.join(lines) + '\r\n\r\n').encode('latin-1'))
        if payload:
            self.request.sendall(payload)

    def send_body(self, status, text, headers, body, start, length, send_length=None, stop_after=None):
        self.reply(status, text, headers, None, length if send_length is None else send_length)
        sent = [0]

        def sink(data):
            if stop_after is not None and sent[0] + len(data) > stop_after:
                data = data[:stop_after - sent[0]]
            self.request.sendall(data)
            sent[0] += len(data)
            if stop_after is not None and sent[0] >= stop_after:
                raise StopIteration
        try:
            body.read(start, length, sink)
        except StopIteration:
            pass
        except (BrokenPipeError, ConnectionResetError):
            pass
        if self.server.sent_log:
            with log_lock, open(self.server.sent_log, 'a') as log:
                log.write('%s %d\n' % (self.target, sent[0]))

    def serve(self, mode, method, rng, body, validators):
        size = body.size
        announce_ranges = mode in ('ignoreranges', 'ranges', 'wrongrange', 'alwayswrongrange', 'nocontent', 'get404',
                                   'get500', 'cut', 'short', 'stall')
        if mode == 'capsranges':
            ranges_header = {'Accept-Ranges': 'BYTES'}
        elif announce_ranges:
            ranges_header = {'Accept-Ranges': 'bytes'}
        else:
            ranges_header = {}
        ranges_header = dict(ranges_header, **validators)
        if method == 'HEAD':
            if mode in ('head404', 'head500'):
                code = int(mode[4:])
                return self.reply(code, 'Not Found' if code == 404 else 'Internal Server Error', {}, None, 0)
            if mode == 'nolength':
                return self.reply(200, 'OK', ranges_header, None, None)
            if mode == 'zerolength':
                return self.reply(200, 'OK', ranges_header, None, 0)
            return self.reply(200, 'OK', ranges_header, None, size)
        if mode in ('get404', 'get500'):
            code = int(mode[3:])
            page = b'<html><body>the server failed</body></html>'
            return self.reply(code, 'Not Found' if code == 404 else 'Internal Server Error',
                              {'Content-Type': 'text/html'}, page)
        if mode == 'nocontent':
            return self.reply(204, 'No Content', ranges_header, None, None)
        start = 0
        if rng.startswith('bytes=') and mode in ('capsranges', 'ranges', 'wrongrange', 'get404', 'cut', 'short', 'stall'):
            first = rng[6:].split('-', 1)[0]
            start = int(first) if first.isdigit() else 0
        if mode == 'short':
            size -= 1000
        if mode == 'alwayswrongrange':
            shown = 0 if start > 0 else 100
            headers = dict(ranges_header, **{'Content-Range': 'bytes %d-%d/%d' % (shown, size - 1, size)})
            return self.send_body(206, 'Partial Content', headers, body, shown, size - shown)
        if start > 0 and start < size:
            length = size - start
            shown = 0 if mode == 'wrongrange' else start
            headers = dict(ranges_header, **{'Content-Range': 'bytes %d-%d/%d' % (shown, shown + length - 1, size)})
            src = start if mode != 'wrongrange' else 0
            return self.send_body(206, 'Partial Content', headers, body, src, length)
        if mode == 'cut' and not rng:
            return self.send_body(200, 'OK', ranges_header, body, 0, size, stop_after=size // 2)
        if mode == 'stall':
            self.send_body(200, 'OK', ranges_header, body, 0, size, stop_after=1000)
            self.request.settimeout(120)
            try:
                self.request.recv(1)  # returns when the client gives up
            except OSError:
                pass
            return
        return self.send_body(200, 'OK', ranges_header, body, 0, size)


def if_range_matches(if_range, validators):
    if if_range.startswith('"') or if_range.startswith('W/'):
        etag = validators.get('ETag', '')
        return not if_range.startswith('W/') and not etag.startswith('W/') and etag == if_range
    return validators.get('Last-Modified') == if_range


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    port, docroot, request_log = int(sys.argv[1]), sys.argv[2], sys.argv[3]
    sent_log = sys.argv[4] if len(sys.argv) > 4 else None
    server = Server(('127.0.0.1', port), Handler)
    server.docroot = docroot
    server.request_log = request_log
    server.sent_log = sent_log
    server.serve_forever()


if __name__ == '__main__':
    main()
