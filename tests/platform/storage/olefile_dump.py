#!/usr/bin/python3
"""Independent check of a compound file: reads it with olefile (strict about defects),
checks every sibling tree (order and red-black shape) and prints one line per element:
    storage<TAB>path
    stream<TAB>path<TAB>size<TAB>sha1
Paths join names with '/'. Exit status 1 with a message on stderr when anything is wrong."""
import hashlib
import sys

import olefile


def key(name):
    return (len(name.encode('utf-16-le')) // 2, name.upper())


def check_tree(ole, sid, parent):
    """Returns (black height, in-order names) of the sibling tree rooted at sid."""
    if sid == olefile.NOSTREAM:
        return 1, []
    e = ole.direntries[sid]
    if e is None:
        raise ValueError('entry %d of %s not loaded' % (sid, parent))
    lh, left = check_tree(ole, e.sid_left, parent)
    rh, right = check_tree(ole, e.sid_right, parent)
    if lh != rh:
        raise ValueError('black heights differ under %r in %s' % (e.name, parent))
    if e.color == 0:
        for child in (e.sid_left, e.sid_right):
            if child != olefile.NOSTREAM and ole.direntries[child].color == 0:
                raise ValueError('red child of red %r in %s' % (e.name, parent))
    return lh + (1 if e.color == 1 else 0), left + [e.name] + right


def walk(ole, entry, path, out):
    if entry.sid_child != olefile.NOSTREAM:
        top = ole.direntries[entry.sid_child]
        if top.color != 1:
            raise ValueError('red tree root in %s' % (path or '/'))
        _, names = check_tree(ole, entry.sid_child, path or '/')
        if [key(n) for n in names] != sorted(key(n) for n in names):
            raise ValueError('siblings out of order in %s: %r' % (path or '/', names))
    for child in entry.kids:
        p = path + '/' + child.name if path else child.name
        if child.entry_type == olefile.STGTY_STORAGE:
            out.append('storage\t' + p)
            walk(ole, child, p, out)
        elif child.entry_type == olefile.STGTY_STREAM:
            data = ole.openstream(p.split('/')).read()
            if len(data) != child.size:
                raise ValueError('stream %s: read %d of %d bytes' % (p, len(data), child.size))
            out.append('stream\t%s\t%d\t%s' % (p, child.size, hashlib.sha1(data).hexdigest()))


def main():
    try:
        ole = olefile.OleFileIO(sys.argv[1], raise_defects=olefile.DEFECT_INCORRECT)
        if ole.root.name != 'Root Entry':
            raise ValueError('root named %r' % ole.root.name)
        out = []
        walk(ole, ole.root, '', out)
        ole.close()
    except Exception as exc:  # report every failure the same way
        sys.stderr.write('%s: %s\n' % (type(exc).__name__, exc))
        return 1
    sys.stdout.write(''.join(line + '\n' for line in out))
    return 0


if __name__ == '__main__':
    sys.exit(main())
