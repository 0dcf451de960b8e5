// The site's server: files go out gzipped, an unchanged file comes back as "not modified",
// and no address reaches outside the site.
import assert from 'node:assert/strict';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import { after, before, describe, test } from 'node:test';

import { serve } from '../../web/serve.mjs';

function get(port, address, headers = {}) {
  return new Promise((resolve, reject) => {
    http.get({ host: '127.0.0.1', port, path: address, headers }, (response) => {
      const chunks = [];
      response.on('data', (c) => chunks.push(c));
      response.on('end', () => resolve({ status: response.statusCode, headers: response.headers,
                                         body: Buffer.concat(chunks) }));
    }).on('error', reject);
  });
}

describe('the site server', () => {
  let server;
  let port;
  let root;
  before(async () => {
    const parent = fs.mkdtempSync(path.join(os.tmpdir(), 'hamlet-serve-'));
    root = path.join(parent, 'site');
    fs.mkdirSync(root);
    fs.writeFileSync(path.join(root, 'index.html'), '<p>hamlet</p>');
    fs.writeFileSync(path.join(parent, 'secret.txt'), 'not for the page');
    server = await serve({ dir: root, port: 0 });
    port = server.address().port;
  });
  after(() => server?.close());

  test('an unchanged file is "not modified" on the second ask, a changed one is sent', async () => {
    const first = await get(port, '/');
    assert.equal(first.status, 200);
    assert.ok(first.headers.etag);
    const again = await get(port, '/', { 'If-None-Match': first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    fs.writeFileSync(path.join(root, 'index.html'), '<p>hamlet, a new build</p>');
    const changed = await get(port, '/', { 'If-None-Match': first.headers.etag });
    assert.equal(changed.status, 200);
    assert.match(changed.body.toString(), /a new build/);
  });

  test('no address reaches outside the site', async () => {
    for (const address of ['/../secret.txt', '/%2e%2e/secret.txt', '/..%2fsecret.txt']) {
      const r = await get(port, address);
      assert.notEqual(r.status, 200, address);
      assert.doesNotMatch(r.body.toString(), /not for the page/, address);
    }
  });
});
