// The browser test's static server alone (no web build needed): bad requests
// are answered with their status and the server keeps serving.
//
//   node web/static_server_test.mjs
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { serve } from './static_server.mjs';

// Raw paths, sent as written: fetch() would mend or refuse some of them first.
function get(port, rawPath) {
  return new Promise((resolve, reject) => {
    const req = http.request({ host: '127.0.0.1', port, path: rawPath, method: 'GET' }, (res) => {
      let body = '';
      res.setEncoding('utf8');
      res.on('data', (c) => (body += c));
      res.on('end', () => resolve({ status: res.statusCode, body }));
    });
    req.on('error', reject);
    req.setTimeout(5000, () => req.destroy(new Error(`no answer to ${rawPath}`)));
    req.end();
  });
}

const site = fs.mkdtempSync(path.join(os.tmpdir(), 'copters-site-'));
fs.writeFileSync(path.join(site, 'index.html'), '<p>page</p>');
fs.writeFileSync(path.join(os.tmpdir(), path.basename(site) + '-outside.txt'), 'secret');
const server = await serve(site);
const port = server.address().port;
let failed = 0;
try {
  const cases = [
    ['/', 200, '<p>page</p>'],
    ['/%zz', 400],
    ['/%E0%A4%A', 400],
    ['/index.html%00', 400],
    ['/no-such-file.js', 404],
    [`/..%2f${path.basename(site)}-outside.txt`, 403],
    // Still serving after every one of them.
    ['/index.html', 200, '<p>page</p>'],
  ];
  for (const [rawPath, status, body] of cases) {
    const got = await get(port, rawPath);
    const ok = got.status === status && (body === undefined || got.body === body);
    if (!ok) failed++;
    console.log(`${ok ? 'ok  ' : 'FAIL'} GET ${rawPath} -> ${got.status}${ok ? '' : ` (expected ${status})`}`);
  }
} catch (e) {
  failed++;
  console.log(`FAIL the server stopped answering: ${e.message}`);
} finally {
  server.close();
  fs.rmSync(site, { recursive: true, force: true });
  fs.rmSync(path.join(os.tmpdir(), path.basename(site) + '-outside.txt'), { force: true });
}
console.log(`static server: ${failed ? 'FAILED' : 'passed'}`);
process.exit(failed ? 1 : 0);
