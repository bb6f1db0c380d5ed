#!/usr/bin/env python3
"""make_machine.py ROOT SCRIPT: makes a machine folder of a few hundred
titles with edge cases natively under ROOT/drive_c/Zontrix (positions files
with ties, unknown names and commas, names equal without case, names
Windows drops dots from or refuses, links, metadata that is a folder or in
upper case, long texts, empty items, lone CRs, Ctrl-Z endings, doubled blank
lines, entities, zero bytes, parse errors) and the kemhost script SCRIPT
that reads it, changes values and files, and rescans it. The same seed
makes the same machine every time."""
import os, random, sys

root = sys.argv[1]
script_path = sys.argv[2]
rnd = random.Random(7)
machine = os.path.join(root, 'drive_c', 'Zontrix')
content = os.path.join(machine, 'content')

def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data if isinstance(data, bytes) else data.encode('utf-8'))

def metadata(c, t, kind):
    nl = b'\r\n' if kind % 3 else b'\n'
    base = 'http://site.example/c%d/t%d/' % (c, t)
    urls = ['%smain.zcr' % base]
    if kind % 4 == 1: urls += ['extra/level%d.zcr' % t, '../up/sound.cct', 'http://other.example/x.gif']
    elif kind % 4 == 2: urls += ['http://site.example/dup.gif', 'HTTP://SITE.EXAMPLE/DUP.GIF', 'rel&amp;x.txt']
    elif kind % 4 == 3: urls = ['files/local.zir', 'more/b.zcr']
    parts = [b'<urls>']
    for u in urls: parts.append(('    <url>%s</url>' % u).encode())
    parts.append(b'</urls>')
    if kind % 5 != 4:
        parts.append(b'<parameters>')
        parts.append(('    <kpwidth>%s</kpwidth>' % rnd.choice(['320', ' 42abc', '-7', '99999999999', '', '0x10'])).encode())
        parts.append(('    <KpHeight>%d</KpHeight>' % (200 + t)).encode())
        parts.append(b"    <kpremote>noads='yes' kpsendurl='" + base.encode() + b"send'</kpremote>")
        if kind % 2: parts.append(b'    <bgcolor>#00FF00</bgcolor>')
        parts.append(b'</parameters>')
    parts.append(b'<misc>')
    parts.append(b'    <candelete>1</candelete>')
    parts.append(('    <datesaved>2001-06-%02d</datesaved>' % (1 + t % 28)).encode())
    if kind % 6 == 0: parts.append(b'    <long>' + (b'x&lt;y ' * 500) + b'</long>')
    if kind % 6 == 1: parts.append(b'    <empty></empty>' + nl + b'    <empty2/>')
    if kind % 6 == 2: parts.append(b'    <kind>lone\rcr\rtext</kind>')
    if kind % 6 == 3: parts.append(b'    <kind>a</kind>' + nl + nl + nl + b'    <KIND>b</KIND>')
    if kind % 7 == 0: parts.append(b'    <piconmember>5</piconmember>')
    if kind % 7 == 1: parts.append(b'    <allowzooming>0</allowzooming>')
    if kind % 8 == 0: parts.append(b'    <nested><inner>deep</inner>outer</nested>')
    if kind % 9 == 0: parts.append(b'    <nul>a\x00b</nul>')
    parts.append(('    <pageurl>%sindex.html</pageurl>' % base).encode())
    parts.append(b'</misc>')
    data = nl.join(parts) + nl
    if kind % 10 == 0: data += b'\x1a<misc><after>ctrlz</after></misc>'
    if kind % 11 == 0: data = data.replace(b'</misc>', b'<broken>x</wrong></misc>')
    if kind % 13 == 0: data += b'<urls><url>second/section.zcr</url></urls><stray>t</stray>'
    return data

categories = ['Games', 'Music', 'Puzzles', 'games2', 'Shows', 'Zeta']
names_per = {}
for c, cat in enumerate(categories):
    names = []
    for t in range(60):
        name = rnd.choice(['Title %d', 'title %d', 'T_%d', 'Zed %d', '\u00c9t\u00e9 %d', 'a,b %d', 'Mix %d', '~%d']) % t
        if name in names: name += ' x'
        names.append(name)
    names += ['Foo', 'foo', 'Dot.', 'Dot', 'Q?mark', 'Euro\u20ac', 'L' * 200, 'NoMeta', 'MetaIsFolder', 'UpperMeta', 'Linked', 'FileTitle', 'LinkedFile']
    names_per[cat] = names
    for t, name in enumerate(names):
        folder = os.path.join(content, cat, name)
        if name == 'NoMeta':
            os.makedirs(os.path.join(folder, 'zkpmedia'), exist_ok=True); continue
        if name == 'MetaIsFolder':
            os.makedirs(os.path.join(folder, 'metadata.txt'), exist_ok=True); continue
        if name == 'FileTitle':
            write(folder, 'a file named like a title'); continue
        if name == 'Linked':
            os.makedirs(os.path.join(content, cat), exist_ok=True)
            os.symlink('Foo', folder); continue
        if name == 'LinkedFile':
            os.makedirs(folder, exist_ok=True)
            os.symlink('../Dot/metadata.txt', os.path.join(folder, 'metadata.txt')); continue
        fname = 'METADATA.TXT' if name == 'UpperMeta' else 'metadata.txt'
        write(os.path.join(folder, fname), metadata(c, t, t + c))
        os.makedirs(os.path.join(folder, 'zkpmedia'), exist_ok=True)
    listed = [n for n in names if rnd.random() < 0.7]
    rnd.shuffle(listed)
    listed += ['Gone', listed[0] if listed else 'x', names[3].lower(), names[4].upper()]
    sep = '/ ' if c % 3 else ', '
    if c == 4: write(os.path.join(content, cat, 'metadata.txt'), '')
    elif c != 5: write(os.path.join(content, cat, 'metadata.txt'), sep.join(listed) + '\n')
write(os.path.join(content, 'metadata.txt'), 'Music/ Gone/ Games/ Music/ puzzles\n')
write(os.path.join(machine, 'preferences.txt'), '<alwaysshowicon>1</alwaysshowicon>\n<maxfavorites>10</maxfavorites>\n')
write(os.path.join(machine, 'favorites.txt'), 'Games\\Foo,\nMusic\\Gone,\nPuzzles\\Dot\n')

fields = ['moviename', 'categoryname', 'position', 'moviepathname', 'piconpathname', 'movietype', 'paramkpwidth',
          'paramkpheight', 'parambgcolor', 'paramkpremote', 'noads', 'candelete', 'datesaved', 'kptotalsize', 'pageurl',
          'long', 'empty', 'empty2', 'kind', 'piconmember', 'allowzooming', 'after', 'nested', 'inner', 'nul', 'stray',
          'favorite', 'favoritenumber', 'broken', 'wrong']
flist = '[' + ', '.join('#' + f for f in fields) + ']'
lines = ['load "Vaultkeep"', 'movie 1 "C:\\Zontrix\\support\\zkpmedia\\shell.dir"', 'StartupZontrix()']
def dump(tag):
    lines.append('put "== %s"' % tag)
    lines.append('put GetInfo(#categories, [#categoryname, #position], [:], #position)')
    for cat in categories:
        lines.append('put GetInfo(#movies, %s, [#categoryname: "%s"], #position)' % (flist, cat))
    lines.append('put GetInfo(#movies, [#moviename, #categoryname], [:], #moviename)')
dump('start')
lines.append('RescanDisk()')
dump('rescan 1')
# values set in memory, then rescans keep or drop them
lines.append('SetInfo(#movies, [#piconmember: 7], [#categoryname: "Games", #moviename: "Foo"])')
lines.append('SetInfo(#movies, [#piconmember: 0], [#categoryname: "Games", #moviename: "foo"])')
lines.append('SetInfo(#movies, [#kind: "set"], [#categoryname: "Music", #moviename: "Dot"])')
for cat in categories[:3]:
    n = names_per[cat][1]
    lines.append('SetInfo(#movies, [#datesaved: "rewritten"], [#categoryname: "%s", #moviename: "%s"])' % (cat, n))
lines.append('RescanDisk()')
dump('rescan 2')
# files changed between rescans: fewer URLs, other values, gone titles, new ones
for i, cat in enumerate(categories[:4]):
    for n in names_per[cat][5:9]:
        p = 'C:\\Zontrix\\content\\%s\\%s\\metadata.txt' % (cat, n)
        lines.append('file "%s" "<urls><url>http://site.example/new%d.zcr</url><url>rel/two.zcr</url></urls><misc><kind>changed</kind></misc>"' % (p, i))
    lines.append('delete "C:\\Zontrix\\content\\%s\\%s"' % (cat, names_per[cat][10]))
    lines.append('file "C:\\Zontrix\\content\\%s\\New Title\\metadata.txt" "<urls><url>http://site.example/n.zcr</url></urls>"' % cat)
    lines.append('file "C:\\Zontrix\\content\\%s\\%s\\metadata.txt" "<misc><kind>no urls now</kind></misc>"' % (cat, names_per[cat][12]))
lines.append('RescanDisk()')
dump('rescan 3')
for cat in categories[:4]:
    for n in names_per[cat][5:13]:
        lines.append('SetInfo(#movies, [#flavor: "x"], [#categoryname: "%s", #moviename: "%s"])' % (cat, n))
lines.append('RescanDisk()')
lines.append('RescanDisk()')
dump('rescan 5')
open(script_path, 'w', encoding='latin-1', errors='replace').write('\n'.join(lines) + '\n')
