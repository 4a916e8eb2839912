// The browser test's static server: 127.0.0.1 only, with the types a host
// would send. A request it cannot read (a bad %-escape, a path out of the
// site) is answered and the server goes on serving the page.
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm', '.data': 'application/octet-stream',
  '.webmanifest': 'application/manifest+json', '.png': 'image/png',
};

// The file a request names under root, or an HTTP status when there is none to serve.
function fileFor(root, url) {
  let name;
  try {
    name = decodeURIComponent(new URL(url, 'http://localhost').pathname);
  } catch {
    return 400;  // "/%zz": an escape that decodes to nothing
  }
  if (name.includes('\0')) return 400;
  const file = path.join(root, name === '/' ? 'index.html' : name);
  if (!file.startsWith(root + path.sep)) return 403;
  return file;
}

// rewrite(file, data), when given, may change what a file sends (a test serving another build).
export function serve(root, { rewrite } = {}) {
  const server = http.createServer((req, res) => {
    const file = fileFor(root, req.url);
    if (typeof file === 'number') {
      res.writeHead(file).end();
      return;
    }
    fs.readFile(file, (err, data) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      if (rewrite) data = rewrite(file, data);
      res.writeHead(200, { 'content-type': types[path.extname(file)] || 'application/octet-stream', 'cache-control': 'no-store' });
      res.end(data);
    });
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}
