// One register: its health entry with its state and reasons, its recent results and receipts,
// and a form that sends it a call or a receipt as a job with a fresh key, followed to its result.
import { get, post } from './api.js';
import { cell, definitionList, element, number, problemText, replaceChildren, setOutcome } from './dom.js';
import { ago, clock, roubles } from './words.js';

let shown = null;  // {shop, register}
const followSeconds = 120;

function pathOf(target, rest = '') {
  return `/v1/registers/${encodeURIComponent(target.shop)}/${encodeURIComponent(target.register)}${rest}`;
}

function healthPairs(health, nowMs) {
  if (!health)
    return [];
  return [
    ['Serial', health.serial], ['Fiscal drive serial', health.fd_serial], ['Answers', health.answers],
    ['Last contact', ago(health.last_contact_ms, nowMs)], ['Shift open', health.shift_open],
    ['Shift number', health.shift_number], ['Shift opened', ago(health.shift_opened_ms, nowMs)],
    ['Unsent documents', health.unsent_count], ['Oldest unsent', ago(health.unsent_oldest_ms, nowMs)],
    ['Fiscal drive phase', health.fd_phase], ['Fiscal drive valid until', health.fd_valid_until_ms ? new Date(health.fd_valid_until_ms).toISOString().slice(0, 10) : null],
    ['Firmware', health.firmware], ['Queue', health.queue], ['Service version', health.version],
    ['Entry updated', ago(health.updated_ms, nowMs)],
  ];
}

export async function showRegister(target) {
  shown = target;
  document.getElementById('register-title').textContent = `Register ${target.shop}/${target.register}`;
  const problem = document.getElementById('register-problem');
  try {
    const { data } = await get(pathOf(target));
    const health = data.health;
    const state = document.getElementById('register-state');
    state.className = `state-line state-${health ? health.state : 'silent'}`;
    state.textContent = health ? `State: ${health.state}` : 'No health entry in the bucket';
    replaceChildren(document.getElementById('register-reasons'), (health ? health.reasons : []).map((reason) => element('li', {}, reason)));
    definitionList(document.getElementById('register-health'), healthPairs(health, data.now_ms));
    replaceChildren(document.querySelector('#register-results tbody'), data.results.map((result) => element('tr', {},
      cell('Key', {}, result.key), cell('Stored', {}, clock(result.stored_ms)),
      cell('Result', {}, result.error ? result.error.code : (result.result ?? result.state ?? '—')),
      cell('Message', {}, result.error ? result.error.message : (result.message ?? '')))));
    replaceChildren(document.querySelector('#register-receipts tbody'), data.receipts.map((receipt) => element('tr', {},
      cell('Fiscal document', {}, number(receipt.fd_number ?? '—')), cell('Stored', {}, clock(receipt.stored_ms)),
      cell('Total, ₽', {}, roubles(receipt.total)), cell('Key', {}, receipt.key ?? '—'))));
    problem.textContent = '';
  } catch (error) {
    problem.textContent = problemText(error);
  }
}

function jobBody() {
  const kind = document.getElementById('job-kind').value;
  const text = document.getElementById('job-body').value.trim() || '{}';
  let parsed;
  try {
    parsed = JSON.parse(text);
  } catch {
    throw new Error('The input is not JSON: write a JSON object, {} at least.');
  }
  if (kind === 'receipt')
    return { receipt: parsed };
  return { call: document.getElementById('job-call').value.trim(), input: parsed };
}

async function follow(target, accepted, outcome) {
  const until = Date.now() + followSeconds * 1000;
  while (Date.now() < until && shown === target) {
    const { data } = await get(accepted.follow);
    if (data.done) {
      const result = data.result;
      const good = !result.error && (result.result === undefined || result.result === 0) && result.state !== 'failed';
      setOutcome(outcome, good, `Job ${accepted.key}: done.`,
        result.error ? `${result.error.code}: ${result.error.message}` : `result ${result.result ?? result.state}${result.message ? ` (${result.message})` : ''}`,
        element('pre', { className: 'job-result' }, JSON.stringify(result, null, 2)));
      await showRegister(target);
      return;
    }
    await new Promise((resolve) => setTimeout(resolve, 1000));
  }
  if (shown === target)
    setOutcome(outcome, null, `Job ${accepted.key} is queued for its shop; no result yet. It runs when the shop takes it.`);
}

export function setUpRegister() {
  document.getElementById('job-kind').addEventListener('change', (event) => {
    document.getElementById('job-call').disabled = event.target.value !== 'call';
  });
  document.getElementById('job-form').addEventListener('submit', async (event) => {
    event.preventDefault();
    const outcome = document.getElementById('job-outcome');
    const target = shown;
    try {
      const { data } = await post(pathOf(target, '/jobs'), jobBody());
      setOutcome(outcome, null, `Job ${data.key} sent; waiting for its result…`);
      await follow(target, data, outcome);
    } catch (error) {
      setOutcome(outcome, false, problemText(error));
    }
  });
}
