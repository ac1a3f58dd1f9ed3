#!/usr/bin/env python3
"""Prints the arguments of a desktop entry's Exec key, one per line, as a
desktop reads them by the Desktop Entry Specification: first the file's
string escapes, then the quoting of arguments, then %% as a literal %.
Exits 1, saying why, when the value breaks those rules.
    desktop-exec.py FILE.desktop"""
import re
import sys

STRING_ESCAPES = {'s': ' ', 'n': '\n', 't': '\t', 'r': '\r', '\\': '\\'}
# Outside double quotes these must not appear; an argument holding one is quoted.
RESERVED = set(' \t\n"\'\\><~|&;$*?#()`')
ESCAPED_IN_QUOTES = set('"`$\\')


def fail(message):
    sys.exit('malformed Exec: ' + message)


def exec_value(path):
    group = None
    for line in open(path, encoding='utf-8').read().splitlines():
        if line.startswith('['):
            group = line
        elif group == '[Desktop Entry]':
            match = re.match(r'Exec\s*=\s*(.*)$', line)
            if match:
                return match.group(1)
    fail('no Exec key in [Desktop Entry]')


def unescape_string(value):
    out, chars = [], iter(value)
    for c in chars:
        if c == '\\':
            escaped = next(chars, None)
            if escaped not in STRING_ESCAPES:
                fail('unknown string escape \\%s' % (escaped or ''))
            c = STRING_ESCAPES[escaped]
        out.append(c)
    return ''.join(out)


def split_arguments(command):
    arguments, current, quoted, started = [], [], False, False
    chars = iter(command)
    for c in chars:
        if quoted:
            if c == '"':
                quoted = False
                following = next(chars, ' ')
                if following != ' ':
                    fail('%r right after a closing quote' % following)
                arguments.append(''.join(current))
                current, started = [], False
                continue
            if c == '\\':
                c = next(chars, None)
                if c not in ESCAPED_IN_QUOTES:
                    fail('inside quotes, a backslash before %r' % c)
        elif c == ' ':
            if started:
                arguments.append(''.join(current))
            current, started = [], False
            continue
        elif c == '"' and not started:
            quoted = started = True
            continue
        elif c in RESERVED:
            fail('%r outside quotes' % c)
        if c == '%':
            if next(chars, None) != '%':
                fail('a field code; only %% is expected here')
        current.append(c)
        started = True
    if quoted:
        fail('an unclosed quote')
    if started:
        arguments.append(''.join(current))
    return arguments


for argument in split_arguments(unescape_string(exec_value(sys.argv[1]))):
    print(argument)
