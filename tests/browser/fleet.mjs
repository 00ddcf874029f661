// The fleet for the console's browser tests, on loopback only: a nats-server hub with JetStream,
// the streams and bucket made by `korvex3-fleet setup`, `korvex3-fleet serve`, and korvex3d shops
// with two simulated registers each.
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { freePort } from './service.mjs';

// A child whose output is kept; `waitFor` resolves once its standard output holds `pattern`.
function startChild(program, args, name) {
  const child = spawn(program, args, { stdio: ['pipe', 'pipe', 'pipe'] });
  let out = '';
  let log = '';
  child.stdout.on('data', (chunk) => { out += chunk; log += chunk; });
  child.stderr.on('data', (chunk) => { log += chunk; });
  const waitFor = (pattern, ms = 20000) => new Promise((resolve, reject) => {
    const until = Date.now() + ms;
    const look = () => {
      const found = out.match(pattern);
      if (found)
        return resolve(found);
      if (child.exitCode !== null || Date.now() > until)
        return reject(new Error(`${name} did not print ${pattern} (status ${child.exitCode}):\n${log}`));
      setTimeout(look, 50);
    };
    look();
  });
  const stop = async () => {
    if (child.exitCode !== null || child.signalCode !== null)
      return;
    const ended = new Promise((resolve) => child.once('exit', resolve));
    child.stdin.end();
    child.kill('SIGTERM');
    const timer = setTimeout(() => child.kill('SIGKILL'), 5000);
    await ended;
    clearTimeout(timer);
  };
  return { child, waitFor, stop, log: () => log };
}

export async function startHub() {
  const store = fs.mkdtempSync(path.join(os.tmpdir(), 'korvex3-fleet-hub-'));
  const port = await freePort();
  const server = startChild('nats-server', ['-a', '127.0.0.1', '-p', String(port), '-js', '-sd', store], 'nats-server');
  const url = `nats://127.0.0.1:${port}`;
  const until = Date.now() + 10000;
  while (!server.log().includes('Server is ready')) {
    if (Date.now() > until || server.child.exitCode !== null)
      throw new Error(`nats-server did not start:\n${server.log()}`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  return {
    url,
    async stop() {
      await server.stop();
      fs.rmSync(store, { recursive: true, force: true });
    },
  };
}

// `extra`: more of serve's options, such as --token-file FILE.
export async function startConsole(fleetProgram, hubUrl, healthEvery, extra = []) {
  execFileSync(fleetProgram, ['--server', hubUrl, 'setup'], { stdio: 'pipe' });
  const console_ = startChild(fleetProgram, ['--server', hubUrl, 'serve', '--listen', '127.0.0.1:0',
    '--health-every', String(healthEvery), ...extra], 'korvex3-fleet serve');
  const [, url] = await console_.waitFor(/console on (http:\/\/127\.0\.0\.1:\d+)\//);
  return { url, stop: console_.stop, log: console_.log };
}

// Each register's serial, as the test expects to see it on the page.
export const serialOf = (shop, register) => `SN${shop}${register}`;

// A korvex3d with the contract's flags, its two registers korvex3-sim processes of their own,
// so that one can stop answering (SIGSTOP) as a register does when it hangs.
async function korvex3dShop({ korvex3d, simulator, hubUrl, id, healthEvery }) {
  const data = fs.mkdtempSync(path.join(os.tmpdir(), `korvex3-fleet-${id}-`));
  const registers = {};
  const addresses = [];
  for (const register of ['r1', 'r2']) {
    const port = await freePort();
    registers[register] = startChild(simulator, ['--port', String(port), '--state', path.join(data, `${register}.state`),
      '--serial', serialOf(id, register), '--fd-serial', `FD${id}${register}`], `${id}/${register} simulator`);
    addresses.push('--register', `${register}=127.0.0.1:${port}`);
  }
  const port = await freePort();
  const service = startChild(korvex3d, ['--listen', `127.0.0.1:${port}`, '--data', path.join(data, 'journal'), ...addresses,
    '--shop', id, '--fleet', hubUrl, '--health-every', String(healthEvery)], `korvex3d of ${id}`);
  await service.waitFor(/listening on/);
  const url = `http://127.0.0.1:${port}`;
  // Ready for sales as `korvex3d --sim` leaves its registers: in the emulation mode, a shift open.
  const call = async (register, name, input) => {
    const response = await fetch(`${url}/v1/registers/${register}/calls/${name}`, {
      method: 'POST', headers: { 'Content-Type': 'application/json' }, body: JSON.stringify(input),
    });
    const answer = await response.json();
    if (response.status !== 200 || answer.result !== 0 || answer.output?.response !== 0)
      throw new Error(`${name} on ${id}/${register}: HTTP ${response.status} ${JSON.stringify(answer)}`);
  };
  for (const register of Object.keys(registers)) {
    await call(register, 'enter', {});
    await call(register, 'open-shift', { user_id: 1, user_name: 'Ivanova' });
  }
  let receipt = 0;
  return {
    id,
    silence: async (register) => { registers[register].child.kill('SIGSTOP'); },
    answer: async (register) => { registers[register].child.kill('SIGCONT'); },
    async receipts(register, n) {
      for (let i = 0; i < n; ++i) {
        receipt += 1;
        const response = await fetch(`${url}/v1/registers/${register}/receipts`, {
          method: 'POST',
          headers: { 'Content-Type': 'application/json', 'Idempotency-Key': `${id}-${register}-${receipt}` },
          body: JSON.stringify({ operator: { user_id: 1, user_name: 'Ivanova' },
            items: [{ dept_id: 1, price: 1500000, quant: 10000, intcode: 'A1', name: 'Tea' }], payments: { cash: 1500000 } }),
        });
        // korvex3d answers once the receipt is final: only a fiscalised one reaches the hub.
        const record = await response.text();
        if (response.status !== 201 || JSON.parse(record).state !== 'fiscalised')
          throw new Error(`receipt ${receipt} of ${id}/${register}: HTTP ${response.status} ${record}`);
      }
    },
    async stop() {
      await service.stop();
      for (const simulator_ of Object.values(registers)) {
        simulator_.child.kill('SIGCONT');
        await simulator_.stop();
      }
      fs.rmSync(data, { recursive: true, force: true });
    },
    log: service.log,
  };
}

// The one place the tests start shops: `count` korvex3d processes S1.. with two registers r1 and
// r2 each. Each shop has `silence(register)`, `answer(register)` and `receipts(register, n)`.
export async function startShops({ korvex3d, simulator, hubUrl, count, healthEvery }) {
  const shops = [];
  for (let i = 1; i <= count; ++i)
    shops.push(await korvex3dShop({ korvex3d, simulator, hubUrl, id: `S${i}`, healthEvery }));
  return shops;
}
