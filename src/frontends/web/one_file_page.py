"""Writes the whole page as one file that plays when opened from the disk (file://): index.html
with the game's script and the exports' module inside it (each built with its wasm inside as
base64), the icon as a data: address, and the manifest left out (a page from the disk cannot be
installed). The page's security policy names the inline scripts by their SHA-256.

python3 one_file_page.py INDEX.html GAME.js EXPORTS.js ICON.png OUT.html
"""
import base64
import hashlib
import sys


def inline_script(code, name):
    # An inline script ends at the first "</script"; "<!--" changes how it is read.
    for ending in ('</script', '<!--'):
        if ending in code.lower():
            sys.exit(f'one_file_page.py: {name} holds "{ending}", which would end the inline script')
    digest = base64.b64encode(hashlib.sha256(code.encode('utf-8')).digest()).decode('ascii')
    return f'<script>{code}</script>', f"'sha256-{digest}'"


def replace_once(page, old, new):
    if page.count(old) != 1:
        sys.exit(f'one_file_page.py: index.html has {page.count(old)} of {old!r}, not one')
    return page.replace(old, new)


def main():
    index, game, exports, icon, out = sys.argv[1:]
    with open(index, encoding='utf-8') as f:
        page = f.read()
    scripts = []
    for path in (exports, game):
        with open(path, encoding='utf-8') as f:
            scripts.append(inline_script(f.read(), path))
    with open(icon, 'rb') as f:
        icon_address = 'data:image/png;base64,' + base64.b64encode(f.read()).decode('ascii')

    page = replace_once(page, "script-src 'self' 'wasm-unsafe-eval'",
                        'script-src ' + ' '.join(h for _, h in scripts) + " 'wasm-unsafe-eval'")
    page = replace_once(page, '<link rel="manifest" href="manifest.webmanifest">\n', '')
    # The game's code is inside its script.
    page = replace_once(page, '<link rel="preload" href="vemla.wasm" as="fetch" type="application/wasm" '
                        'crossorigin>\n', '')
    page = replace_once(page, '<link rel="icon" href="icon-192.png"',
                        f'<link rel="icon" href="{icon_address}"')
    page = replace_once(page, '<link rel="apple-touch-icon" href="icon-192.png">',
                        f'<link rel="apple-touch-icon" href="{icon_address}">')
    # The exports' module first: the game's script finds it defined, and loads nothing.
    page = replace_once(page, '<script src="vemla.js"></script>', '\n'.join(s for s, _ in scripts))
    with open(out, 'w', encoding='utf-8', newline='\n') as f:
        f.write(page)


main()
