// korvex3d with one simulated register on a free loopback port and a temporary data folder.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';

export function freePort() {
  return new Promise((resolve, reject) => {
    const probe = net.createServer();
    probe.once('error', reject);
    probe.listen(0, '127.0.0.1', () => {
      const { port } = probe.address();
      probe.close(() => resolve(port));
    });
  });
}

async function waitForHealth(url, child, deadlineMs) {
  const until = Date.now() + deadlineMs;
  for (;;) {
    if (child.exitCode !== null)
      throw new Error(`korvex3d ended with status ${child.exitCode} before answering`);
    try {
      // Any answer will do: with a token the health check itself is refused.
      await fetch(`${url}/v1/health`);
      return;
    } catch {
      // not listening yet
    }
    if (Date.now() > until)
      throw new Error(`korvex3d did not answer ${url}/v1/health within ${deadlineMs} ms`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

export async function startService(program, extraArguments = [], environment = {}) {
  if (!fs.existsSync(program))
    throw new Error(`${program} is not built`);
  const data = fs.mkdtempSync(path.join(os.tmpdir(), 'korvex3d-browser-'));
  const port = await freePort();
  const url = `http://127.0.0.1:${port}`;
  const child = spawn(program, ['--sim', '1', '--listen', `127.0.0.1:${port}`, '--data', data, ...extraArguments],
    { stdio: ['ignore', 'pipe', 'pipe'], env: { ...process.env, ...environment } });
  let log = '';
  child.stdout.on('data', (chunk) => { log += chunk; });
  child.stderr.on('data', (chunk) => { log += chunk; });
  try {
    await waitForHealth(url, child, 30000);
  } catch (error) {
    child.kill('SIGKILL');
    throw new Error(`${error.message}\n${log}`);
  }
  return {
    url,
    log: () => log,
    async stop() {
      if (child.exitCode === null) {
        const ended = new Promise((resolve) => child.once('exit', resolve));
        child.kill('SIGTERM');
        const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
        await ended;
        clearTimeout(timer);
      }
      fs.rmSync(data, { recursive: true, force: true });
    },
  };
}
