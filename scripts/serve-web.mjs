// Serves the browser site (scripts/web.sh builds it into build/web) as a phone should get it:
// each file's precompressed copy beside it (.br, else .gz) with its Content-Encoding when the
// browser accepts it, the right types, and revalidation by ETag. Used by scripts/serve-web.sh
// and by the browser tests, so the tests fetch what a phone fetches.
//
//   node scripts/serve-web.mjs [--site DIR] [--port 8080] [--host 0.0.0.0]
import fs from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const kTypes = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ogg': 'audio/ogg',
  '.svg': 'image/svg+xml',
  '.ico': 'image/x-icon',
  '.txt': 'text/plain; charset=utf-8',
};

function regularInside(site, file) {
  try {
    return fs.statSync(file).isFile() && fs.realpathSync(file).startsWith(site + path.sep);
  } catch {
    return false;
  }
}

// Serves root on host at port (0: a free one). `transferred` counts the body bytes sent, by
// path; `onRequest(pathname)` hears of every request; `encodings` are the copies it may send.
export async function serveSite(root, { port = 0, host = '127.0.0.1', onRequest = null, encodings = ['br', 'gzip'] } = {}) {
  const site = fs.realpathSync(root);
  const transferred = new Map();
  const server = http.createServer((req, res) => {
    let file = null;
    let name = '';
    try {
      const url = new URL(req.url, 'http://localhost');
      name = decodeURIComponent(url.pathname);
      file = path.resolve(site, `.${name.endsWith('/') ? `${name}index.html` : name}`);
    } catch {
      file = null;
    }
    if (onRequest) onRequest(name);
    // Only regular files inside the site; nothing above it, no folders, no devices.
    const ok = file !== null && file.startsWith(site + path.sep) && regularInside(site, file);
    if (!ok || (req.method !== 'GET' && req.method !== 'HEAD')) {
      res.writeHead(ok ? 405 : 404, { 'content-type': 'text/plain' });
      res.end(ok ? 'method not allowed\n' : 'not found\n');
      return;
    }
    const accepts = req.headers['accept-encoding'] || '';
    let sent = file;
    let encoding = null;
    for (const [word, ending] of [['br', '.br'], ['gzip', '.gz']]) {
      if (encodings.includes(word) && new RegExp(`\\b${word}\\b`).test(accepts) && regularInside(site, file + ending)) {
        sent = file + ending;
        encoding = word;
        break;
      }
    }
    let body;
    let stat;
    try {
      body = fs.readFileSync(sent);
      stat = fs.statSync(sent);
    } catch {
      res.writeHead(404, { 'content-type': 'text/plain' });
      res.end('not found\n');
      return;
    }
    const tag = `"${stat.size.toString(16)}-${Math.floor(stat.mtimeMs).toString(16)}${encoding ? `-${encoding}` : ''}"`;
    const headers = {
      'content-type': kTypes[path.extname(file).toLowerCase()] || 'application/octet-stream',
      // Always asked again (a new version shows at once), answered 304 when unchanged.
      'cache-control': 'no-cache',
      etag: tag,
      vary: 'accept-encoding',
    };
    if (encoding) headers['content-encoding'] = encoding;
    if (req.headers['if-none-match'] === tag) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    headers['content-length'] = body.length;
    res.writeHead(200, headers);
    if (req.method === 'HEAD') {
      res.end();
      return;
    }
    const rel = path.relative(site, file);
    transferred.set(rel, (transferred.get(rel) || 0) + body.length);
    res.end(body);
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, host, resolve);
  });
  const shown = host === '0.0.0.0' || host === '::' ? '127.0.0.1' : host;
  return {
    url: `http://${shown}:${server.address().port}/`,
    port: server.address().port,
    transferred,
    close: () =>
      new Promise((resolve) => {
        server.close(resolve);
        server.closeAllConnections();
      }),
  };
}

if (process.argv[1] && fileURLToPath(import.meta.url) === fs.realpathSync(process.argv[1])) {
  const a = process.argv.slice(2);
  const o = { site: 'build/web', port: '8080', host: '0.0.0.0' };
  for (let i = 0; i < a.length; i += 2) {
    const key = a[i].replace(/^--/, '');
    if (!a[i].startsWith('--') || !(key in o) || i + 1 >= a.length) {
      console.error('usage: node scripts/serve-web.mjs [--site DIR] [--port 8080] [--host 0.0.0.0]');
      process.exit(2);
    }
    o[key] = a[i + 1];
  }
  const port = Number(o.port);
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    console.error(`serve-web: the port "${o.port}" is not a port number`);
    process.exit(2);
  }
  if (!fs.existsSync(path.join(o.site, 'index.html'))) {
    console.error(`serve-web: no ${path.join(o.site, 'index.html')} (build the site with scripts/web.sh)`);
    process.exit(1);
  }
  serveSite(o.site, { port, host: o.host })
    .then((s) => console.log(`serve-web: serving ${o.site} at http://${o.host}:${s.port}/ (Ctrl-C stops)`))
    .catch((e) => {
      console.error(`serve-web: cannot serve on ${o.host}:${port}: ${e.message}`);
      process.exit(1);
    });
}
